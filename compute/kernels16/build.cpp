/*
 * Binds the VORN16 name and title to this namespace's kernels.
 */
#include "compute/kernels.h"

namespace kernels16 {
const Build build{"VORN16", "VORNAX  - VORN16    Rev 2.3", &depthReal, &depthFixed, &fastKernels};
}  // namespace kernels16
