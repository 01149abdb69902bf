// A deep picture's location: the centre and length as the decimal strings
// given, the depth limit and the size; the precision that follows from them
// and the step between pixels, exactly as the picture is defined.
#pragma once

#include <cstdint>
#include <string>

#include "compute/deep/deep_frame.h"

struct DeepLocation {
    std::string centerRe;  // decimal numbers (deep/decimal_text.h)
    std::string centerIm;
    std::string length;  // > 0
    std::uint32_t maxDepth = 1;
    int width = 1;
    int height = 1;
};

// The largest depth limit: 2^31 - 1.
constexpr std::uint32_t kMaxDeepDepth = 2147483647u;

// The widest frame: every pixel of a wider one escapes at once, and its
// step is beyond the doubles the kernels take it into.
constexpr const char* kMostDeepLength = "1e100";

// Whether the decimal `length` is above 0 and at most kMostDeepLength.
bool isDeepLength(const std::string& length);

// Bits for the reference orbit and the check: log2(max(1, |C|) W / L) + 64,
// and never fewer than kLeastReferencePrecision.
constexpr long kLeastReferencePrecision = 64;
long referencePrecision(const DeepLocation& location);

// s = L / W rounded to nearest with a 53-bit significand and an unbounded
// exponent, from the decimal L exactly.
FloatExp frameStep(const DeepLocation& location);

DeepFrame deepFrame(const DeepLocation& location);
