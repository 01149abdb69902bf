// STUB: replaced by the kernels.
#include "compute/kernels.h"

namespace kernels16 {
std::uint16_t depthReal(double, double) { return 0; }
std::uint16_t depthFixed(Fixed28, Fixed28) { return 0; }
}  // namespace kernels16
