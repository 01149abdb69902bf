/*
 * Gathers VORN16's row and feed kernels in one table, matched by position.
 */
#include "compute/fast_kernels.h"

namespace kernels16 {
const FastKernels fastKernels{&depthFixedRowScalar,     &depthFixedRowAvx2,  &depthFixedRowAvx512,
                              &depthRealRowInterleaved, &depthFixedFeedAvx2, &depthFixedFeedAvx512};
}  // namespace kernels16
