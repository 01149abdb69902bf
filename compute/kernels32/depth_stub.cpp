// STUB: replaced by the kernels.
#include "compute/kernels.h"

namespace kernels32 {
std::uint16_t depthReal(double, double) { return 0; }
std::uint16_t depthFixed(Fixed28, Fixed28) { return 0; }
}  // namespace kernels32
