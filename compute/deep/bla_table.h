// Bilinear approximation of the perturbation: an entry at reference index m
// of level k takes a pixel's difference z over 2^k iterations at once as
// z -> A z + B dc, where that stays within the doubles' rounding of the
// iterations it replaces, that is while |z| is below its radius. Level 1
// merges two single iterations (A = 2 Z_m, B = 1), each level above merges
// two entries of the one below. An entry spans indices m to m + 2^k with
// m = 1 + j 2^k; it never passes the last reference value, and no pixel
// within its radius can escape or need a rebase before its end, so a pixel
// that takes it is only tested where it lands. The levels below
// kFirstBlaLevel are merged on the way but not kept: skips of 2 and 4
// iterations save little and would take three quarters of the memory.
#pragma once

#include <cstdint>
#include <vector>

#include "compute/deep/deep_frame.h"
#include "compute/deep/float_exp.h"

template <class T>
struct BlaEntry {
    T aRe, aIm, bRe, bIm;
    T radius;  // valid while |Re z| + |Im z| < radius
    // Bounds on |A| and on the sum of the sizes of B's terms, for the bound
    // on the pixel's error.
    T aSize, bSize;
};

constexpr int kFirstBlaLevel = 3;

template <class T>
class BlaTable {
public:
    // The levels' entries: level k (kFirstBlaLevel ... lastLevel()) at m = 1 + j 2^k.
    int lastLevel() const { return kFirstBlaLevel + static_cast<int>(levels_.size()) - 1; }
    const BlaEntry<T>* level(int k) const { return levels_[static_cast<std::size_t>(k - kFirstBlaLevel)].data(); }
    std::int64_t entries(int k) const {
        return static_cast<std::int64_t>(levels_[static_cast<std::size_t>(k - kFirstBlaLevel)].size());
    }
    std::vector<std::vector<BlaEntry<T>>>& storage() { return levels_; }

private:
    std::vector<std::vector<BlaEntry<T>>> levels_;
};

// The table for `reference` and a frame whose pixels' |dc| is at most dcMax.
template <class T>
BlaTable<T> buildBlaTable(const DeepReference& reference, const FloatExp& dcMax);

// The same table in doubles: entries that leave the doubles' range are kept
// with radius 0.
BlaTable<double> inDoubles(const BlaTable<FloatExp>& table);

// The most bytes a table takes for each reference value (the kept levels
// hold at most 2 / 2^kFirstBlaLevel entries a value).
constexpr std::int64_t blaBytesPerValue(bool extended) {
    return static_cast<std::int64_t>(extended ? sizeof(BlaEntry<FloatExp>) : sizeof(BlaEntry<double>)) * 2 >>
           kFirstBlaLevel;
}

// The largest |dc| of a frame: half its diagonal.
FloatExp frameDcMax(const DeepFrame& frame);
