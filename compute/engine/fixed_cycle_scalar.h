// The fixed-point depth of one point, stopping at the first exact repeat of the
// orbit's state (Brent's method: the state is saved at iterations 1, 2, 4, 8, ...
// and every later state is compared with the last one saved). Identical to the
// plain kernel: an escape at z_n (n ≤ limit) gives n; no escape up to the limit,
// or a repeat before it, gives 0.
#pragma once

#include <cstdint>

#include "compute/kernels.h"

template <class Orbit, bool (*Step)(Orbit&, Fixed28, Fixed28)>
inline std::uint16_t fixedDepthWithCycles(Fixed28 cx, Fixed28 cy, int limit) {
    Orbit orbit{};
    std::int32_t savedX = 0;  // z_0 = 0 is a valid first reference
    std::int32_t savedY = 0;
    int saveAt = 1;
    for (int n = 1; n <= limit; ++n) {
        if (Step(orbit, cx, cy)) return static_cast<std::uint16_t>(n);
        if (orbit.x == savedX && orbit.y == savedY) return 0;
        if (n == saveAt) {
            savedX = orbit.x;
            savedY = orbit.y;
            saveAt *= 2;
        }
    }
    return 0;
}

template <class Orbit, bool (*Step)(Orbit&, Fixed28, Fixed28)>
inline void fixedRowWithCycles(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                               std::uint16_t* depths) {
    for (int i = 0; i < count; ++i) depths[i] = fixedDepthWithCycles<Orbit, Step>(cx[i], cy[i], depthLimit);
}
