// A deep picture's pixel iterated directly in MPFR, z_{k+1} = z_k^2 + c at
// c = C + dc, every operation rounded at the precision given: what the check
// compares the engine's depths with.
#pragma once

#include <cstdint>

#include "deep/deep_location.h"

std::uint32_t mpfrPixelDepth(const DeepLocation& location, const FloatExp& step, int i, int j, long precision);
