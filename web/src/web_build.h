// The builds of the web edition: the programs' own fixed-point kernels, and
// the real method on the software extended format (the browser has no x87).
#pragma once

#include <cstdint>

#include "compute/fast_kernels.h"
#include "compute/kernels.h"

namespace web {

// The real method's kernel of the web edition; the only one that differs from
// the native programs, and the one place to swap it.
std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit);

// The fixed-point row kernel of this build: wasm SIMD128 in the threaded
// build, the programs' scalar kernel in the single-thread one.
FixedRowKernel fixedRowKernel();

// VORN16 or VORN32, as this page's program was compiled (VORNAX_WEB_BITS).
const Build& programBuild();
// "vorn16" or "vorn32", as the native program is called.
const char* programName();

}  // namespace web
