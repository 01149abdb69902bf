#include "compute/fast_kernels.h"
#include "compute/fast_kernels_simd128.h"
#include "compute/target_arithmetic.h"
#if !VORNAX_HAVE_X87
#include "compute/depth_real_soft_cycles.h"
#endif

namespace kernels16 {
#include "compute/fast_kernel_table.h"
}  // namespace kernels16
