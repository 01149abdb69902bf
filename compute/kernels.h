// The iteration kernels. Each build (VORN16, VORN32) supplies its own pair in
// a namespace of its own; a program is linked with one Build, tools with both.
#pragma once

#include <cstdint>

using Fixed28 = std::int32_t;  // value n / 2^28

constexpr int kFixedShift = 28;

// Vectorised and cycle-detecting kernels of a build, used by the fast row engine.
struct FastKernels;

struct Build {
    const char* name;   // "VORN16" or "VORN32"
    const char* title;  // title line of the INFO and FILE screens
    // The depth of c = cx + i·cy with the iteration limit `depthLimit` (1 to core's kMaxDepthLimit).
    std::uint16_t (*depthReal)(double cx, double cy, std::int16_t depthLimit);
    std::uint16_t (*depthFixed)(Fixed28 cx, Fixed28 cy, std::int16_t depthLimit);
    const FastKernels* fast;  // nullptr: the fast engine falls back to the plain kernels
};

namespace kernels16 {
std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit);
std::uint16_t depthFixed(Fixed28 cx, Fixed28 cy, std::int16_t depthLimit);
extern const Build build;
extern const FastKernels fastKernels;  // compute/fast_kernels.h
}  // namespace kernels16

namespace kernels32 {
std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit);
std::uint16_t depthFixed(Fixed28 cx, Fixed28 cy, std::int16_t depthLimit);
extern const Build build;
extern const FastKernels fastKernels;  // compute/fast_kernels.h
}  // namespace kernels32
