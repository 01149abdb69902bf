// A deep picture made ready for the kernels: its reference orbit and
// bilinear tables, computed once, and the kernel that computes its rows.
// A flight keeps one and computes every frame with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "compute/deep/bla_table.h"
#include "compute/deep/perturbation.h"
#include "deep/deep_location.h"
#include "deep/reference_orbit.h"

struct DeepEngineChoice {
    bool automatic = true;  // Double where the frame allows it, Mixed below
    DeepArithmetic arithmetic = DeepArithmetic::Double;
    bool bla = true;
    bool series = true;  // the pixels' first iterations by the series, where it holds
};

// The arithmetic a choice gives for a frame; Double only where it holds.
DeepArithmetic arithmeticFor(const DeepEngineChoice& choice, const DeepFrame& frame);

// The most bytes the reference orbit and tables of `location` take (with
// its depth limit as the orbit's length).
std::int64_t deepEngineBytes(const DeepLocation& location, const DeepEngineChoice& choice);

class DeepEngine {
public:
    // Computes the reference orbit (at most `mostBytes` for it and the
    // tables) and the tables; false with `error` set when they do not fit.
    bool prepare(const DeepLocation& location, const DeepEngineChoice& choice, std::int64_t mostBytes,
                 const ReferenceOrbit::Progress& progress, std::string& error);
    // Another frame with the same depth limit, no deeper than the one
    // prepared, about any centre (a flight's frames): only the tables are
    // made again, and the pixels' dc takes the offset of its centre.
    void setFrame(const DeepLocation& frame);
    const DeepKernel& kernel() const { return kernel_; }
    const DeepLocation& location() const { return location_; }
    // The bits of the reference orbit and of the pixels computed in MPFR.
    long precision() const { return precision_; }

private:
    struct ReferenceCentre {
        std::string centerRe, centerIm;
        long precision = 0;
    };
    DeepLocation location_;
    ReferenceCentre reference_;
    DeepEngineChoice choice_;
    long precision_ = 0;
    ReferenceOrbit orbit_;
    std::unique_ptr<BlaTable<double>> doubleTable_;
    std::unique_ptr<BlaTable<FloatExp>> extendedTable_;
    std::unique_ptr<SeriesStart> series_;
    DeepKernel kernel_;
};
