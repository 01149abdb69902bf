// The fast engine's kernels of a build, listed once for both builds. Each
// build's compute/kernelsNN/fast_kernels.cpp includes this file inside its
// own namespace (kernels16, kernels32), after compute/fast_kernels.h,
// compute/fast_kernels_simd128.h and compute/target_arithmetic.h (and,
// without the x87, compute/depth_real_soft_cycles.h), so that each name
// below is that build's kernel.
#pragma once

namespace {
#if VORNAX_HAVE_X87
constexpr RealRowKernel kReal = &depthRealRowInterleaved;
#else
constexpr RealRowKernel kReal = &softx87::depthRealRowWithCycles;
#endif
#if VORNAX_HAVE_VECTOR_EXTENSIONS
constexpr FixedRowKernel kSimd128 = &depthFixedRowSimd128;
#else
constexpr FixedRowKernel kSimd128 = nullptr;
#endif
}  // namespace

#if VORNAX_HAVE_X86_VECTORS
const FastKernels fastKernels{&depthFixedRowScalar,
                              &depthFixedRowAvx2,
                              &depthFixedRowAvx512,
                              kReal,
                              &depthFixedFeedAvx2,
                              &depthFixedFeedAvx512,
                              kSimd128};
#else
const FastKernels fastKernels{&depthFixedRowScalar, nullptr, nullptr, kReal, nullptr, nullptr, kSimd128};
#endif
