#include "web/src/web_build.h"

#include <emscripten.h>

#include "compute/depth_real_soft.h"
#include "compute/depth_real_soft_cycles.h"
#include "compute/fast_kernels.h"
#include "compute/fast_kernels_simd128.h"

#ifndef VORNAX_WEB_BITS
#error "VORNAX_WEB_BITS (16 or 32) selects the program"
#endif

#ifdef VORNAX_WEB_THREADS
// The page's ?simd=scalar holds the threaded build to the scalar kernel, to compare the two.
EM_JS(int, vornax_js_simd_wanted, (), { return Module['vornaxSimd'] == false ? 0 : 1; });
#endif

namespace web {

std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit) {
    return softx87::depthReal(cx, cy, depthLimit);
}

namespace {
// The row kernels of the web's row engine: the programs' scalar fixed-point
// kernel with cycle detection (there is no AVX2 or AVX-512 in the browser,
// so it takes their places too), and the real method's loop above with cycle detection.
#if VORNAX_WEB_BITS == 16
const FastKernels fast{&kernels16::depthFixedRowScalar, &kernels16::depthFixedRowScalar,
                       &kernels16::depthFixedRowScalar, &softx87::depthRealRowWithCycles};
const char* const name = "vorn16";
const Build build{"VORN16", "VORNAX  - VORN16    Rev 2.3", &depthReal, &kernels16::depthFixed, &fast};
#elif VORNAX_WEB_BITS == 32
const FastKernels fast{&kernels32::depthFixedRowScalar, &kernels32::depthFixedRowScalar,
                       &kernels32::depthFixedRowScalar, &softx87::depthRealRowWithCycles};
const char* const name = "vorn32";
const Build build{"VORN32", "VORNAX  - VORN32   Rev 2.3", &depthReal, &kernels32::depthFixed, &fast};
#else
#error "VORNAX_WEB_BITS must be 16 or 32"
#endif
}  // namespace

const Build& programBuild() { return build; }
#ifdef VORNAX_WEB_THREADS
#if VORNAX_WEB_BITS == 16
FixedRowKernel fixedRowKernel() {
    return vornax_js_simd_wanted() != 0 ? &kernels16::depthFixedRowSimd128 : fast.fixedScalar;
}
#else
FixedRowKernel fixedRowKernel() {
    return vornax_js_simd_wanted() != 0 ? &kernels32::depthFixedRowSimd128 : fast.fixedScalar;
}
#endif
#else
FixedRowKernel fixedRowKernel() { return fast.fixedScalar; }
#endif
const char* programName() { return name; }

}  // namespace web
