#include "compute/fast_kernels.h"
#include "compute/fast_kernels_simd128.h"
#include "compute/target_arithmetic.h"
#if !VORNAX_HAVE_X87
#include "compute/depth_real_soft_cycles.h"
#endif

namespace kernels16 {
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
}  // namespace kernels16
