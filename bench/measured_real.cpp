// The real kernel counting its iterations, and the peak loop of its x87
// arithmetic (compute/engine/real_orbits_x87.h).
// Built where the x87 unit is (compute/target_arithmetic.h), as the kernels it measures.
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_X87

#include <cmath>
#include <cstdint>

#include "bench/measured_kernels.h"
#include "compute/depth_real_x87.h"
#include "compute/engine/real_orbits_x87.h"

void depthRealRowCounted(const double* cxs, const double* cys, int count, std::int16_t depthLimit,
                         std::uint16_t* depths, std::uint32_t* iterations) {
    real_orbits::realRow<true>(cxs, cys, count, depthLimit, depths, iterations);
}

std::uint64_t depthRealPeakInterleaved(const double* cxs, const double* cys, int count, int iterations,
                                       std::uint64_t& checksum) {
    x87::ensureInitialState();
    // Every comparison with NaN is unordered, which the loop takes as "below".
    static const float neverReached = std::nanf("");
    std::uint64_t laneIterations = 0;
    for (int first = 0; first < count; first += real_orbits::kOrbits) {
        real_orbits::RealOrbit orbits[real_orbits::kOrbits];
        for (int k = 0; k < real_orbits::kOrbits; ++k) real_orbits::begin(orbits[k], (first + k) % count, cxs, cys);
        real_orbits::Pending* none = nullptr;
        const real_orbits::Stretch stretch =
            real_orbits::iterateOrbits(orbits, iterations, &neverReached, none, nullptr);
        checksum += static_cast<std::uint64_t>(stretch.steps) + static_cast<std::uint64_t>(stretch.end);
        laneIterations += static_cast<std::uint64_t>(real_orbits::kOrbits) * static_cast<std::uint64_t>(stretch.steps);
    }
    return laneIterations;
}

#endif  // VORNAX_HAVE_X87
