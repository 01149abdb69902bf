/*
 * Ties VORN32's names, plain kernels and fast table into one record.
 */
#include "compute/kernels.h"

namespace kernels32 {
const Build build{"VORN32", "VORNAX  - VORN32   Rev 2.3", &depthReal, &depthFixed, &fastKernels};
}  // namespace kernels32
