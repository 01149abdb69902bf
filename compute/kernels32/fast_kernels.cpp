/*
 * Tabulates VORN32's row kernels by position; the feed entries keep their defaults.
 */
#include "compute/fast_kernels.h"

namespace kernels32 {
const FastKernels fastKernels{&depthFixedRowScalar, &depthFixedRowAvx2, &depthFixedRowAvx512, &depthRealRowInterleaved};
}  // namespace kernels32
