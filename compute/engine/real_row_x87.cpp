// The real method's row kernel of the fast engine (real_orbits_x87.h).
// Built where the x87 unit is (compute/target_arithmetic.h).
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_X87

#include "compute/engine/real_orbits_x87.h"
#include "compute/fast_kernels.h"

void depthRealRowInterleaved(const double* cxs, const double* cys, int count, std::int16_t depthLimit,
                             std::uint16_t* depths) {
    real_orbits::realRow<false>(cxs, cys, count, depthLimit, depths, nullptr);
}

#endif  // VORNAX_HAVE_X87
