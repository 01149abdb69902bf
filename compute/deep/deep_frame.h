// What the deep engine's kernels are given: the reference orbit at the
// frame's centre, the frame's step and size, and how to compute.
#pragma once

#include <cstdint>

#include "compute/deep/float_exp.h"

// Z_0 = 0, Z_{m+1} = Z_m^2 + C at the centre C, each value rounded to 53
// bits: as doubles (subnormal or zero where they underflow) and with an
// exponent of its own, as the arithmetic needs.
struct DeepReference {
    const double* re = nullptr;  // Double and Mixed
    const double* im = nullptr;
    const FloatExp* reExt = nullptr;  // Extended and Mixed
    const FloatExp* imExt = nullptr;
    // What the doubles leave of each value (Z - re, rounded), with them a
    // double-double: for pixels that the Double arithmetic is not sure of.
    const double* reLow = nullptr;
    const double* imLow = nullptr;
    // The index of the last value: where the reference escapes, or the depth limit.
    std::int64_t last = 0;
};

// How a pixel's difference from the reference is held: in doubles (frames
// whose step is a normal double), with an exponent of its own throughout, or
// with an exponent of its own while it is too small for a double and in
// doubles once it is not.
enum class DeepArithmetic { Double, Extended, Mixed };

// Pixel (i, j) is at C + dc, dc = ((2i - (W - 1)) * step / 2, ((H - 1) - 2j) * step / 2),
// each part rounded to 53 bits: the product rounded, the halving exact. A
// frame about another centre than the reference's (a flight's frames) adds
// the offset of its centre from the reference's to each part (rounded).
struct DeepFrame {
    FloatExp step;  // the frame's length over its width, rounded to 53 bits
    int width = 0;
    int height = 0;
    std::uint32_t maxDepth = 1;
    FloatExp offsetRe;  // the frame's centre minus the reference's, rounded to 53 bits
    FloatExp offsetIm;
};

// The smallest step for which the Double arithmetic holds every pixel's dc
// and the terms that matter as normal doubles.
constexpr std::int64_t kLeastDoubleStepExponent = -950;

inline bool doubleArithmeticHolds(const DeepFrame& frame) {
    return frame.step.m != 0.0 && frame.step.e >= kLeastDoubleStepExponent;
}
