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
    std::uint16_t (*depthReal)(double cx, double cy);
    std::uint16_t (*depthFixed)(Fixed28 cx, Fixed28 cy);
    const FastKernels* fast;  // nullptr: the fast engine falls back to the plain kernels
};

// The build the program runs with; set once before startUp.
extern const Build* currentBuild;

inline std::uint16_t depthReal(double cx, double cy) { return currentBuild->depthReal(cx, cy); }
inline std::uint16_t depthFixed(Fixed28 cx, Fixed28 cy) { return currentBuild->depthFixed(cx, cy); }

namespace kernels16 {
std::uint16_t depthReal(double cx, double cy);
std::uint16_t depthFixed(Fixed28 cx, Fixed28 cy);
extern const Build build;
extern const FastKernels fastKernels;  // compute/fast_kernels.h
}  // namespace kernels16

namespace kernels32 {
std::uint16_t depthReal(double cx, double cy);
std::uint16_t depthFixed(Fixed28 cx, Fixed28 cy);
extern const Build build;
extern const FastKernels fastKernels;  // compute/fast_kernels.h
}  // namespace kernels32
