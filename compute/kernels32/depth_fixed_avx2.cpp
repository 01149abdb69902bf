// VORN32's depthFixed on AVX2: the lanes' arithmetic (lanes_avx2.h)
// in the row and feed kernels of compute/engine/fixed_lanes_avx2.h.
// Built for x86-64 only (compute/target_arithmetic.h).
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_X86_VECTORS

#include "compute/fast_kernels.h"
#include "compute/kernels32/lanes_avx2.h"

namespace kernels32 {

void depthFixedRowAvx2(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                       std::uint16_t* depths) {
    fixed_lanes::depthRow<Avx2Lanes, kAvx2Vectors, 16>(cx, cy, count, depthLimit, depths);
}

void depthFixedFeedAvx2(FixedPointFeed& feed, std::int16_t depthLimit) {
    fixed_lanes::depthFeed4<Avx2Lanes, kAvx2Vectors, 16>(feed, depthLimit);
}

}  // namespace kernels32

#endif  // VORNAX_HAVE_X86_VECTORS
