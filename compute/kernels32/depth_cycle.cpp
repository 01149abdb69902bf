// VORN32's depthFixed one point at a time with exact cycle detection: the
// fallback where AVX2 is missing.
#include "compute/engine/fixed_cycle_scalar.h"
#include "compute/fast_kernels.h"
#include "compute/kernels32/fixed_orbit32.h"

namespace kernels32 {

void depthFixedRowScalar(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                         std::uint16_t* depths) {
    fixedRowWithCycles<FixedOrbit, stepFixedOrbit>(cx, cy, count, depthLimit, depths);
}

}  // namespace kernels32
