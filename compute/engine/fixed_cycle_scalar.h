// The fixed-point depth of one point with exact cycle detection, one point at
// a time: the fallback where AVX2 is missing. The orbit runs in stretches of
// kStretch iterations with nothing but the escape test inside; at the end of
// a stretch its state (x, y) is compared with the state it saved (Brent: saved
// at the end of the stretch in which the count passes 0, kStretch, 2·kStretch,
// 4·kStretch, ...). An exact repeat means the orbit is periodic and every
// state of its period has passed the escape test, so it never escapes.
// Identical to the plain kernel: an escape at z_n (n ≤ limit) gives n; no
// escape up to the limit, or a repeat before it, gives 0.
#pragma once

#include <cstdint>

#include "compute/kernels.h"

template <class Orbit, bool (*Step)(Orbit&, Fixed28, Fixed28)>
inline std::uint16_t fixedDepthWithCycles(Fixed28 cx, Fixed28 cy, int limit) {
    constexpr int kStretch = 16;
    Orbit orbit{};
    std::int32_t savedX = 0;  // z_0 = 0 is a valid first reference
    std::int32_t savedY = 0;
    int saveAfter = 0;
    int n = 0;
    while (n < limit) {
        const int stretchEnd = limit - n < kStretch ? limit : n + kStretch;
        while (n < stretchEnd) {
            ++n;
            if (Step(orbit, cx, cy)) return static_cast<std::uint16_t>(n);
        }
        if (orbit.x == savedX && orbit.y == savedY) return 0;
        if (n > saveAfter) {
            savedX = orbit.x;
            savedY = orbit.y;
            saveAfter = 2 * n - 1;
        }
    }
    return 0;
}

template <class Orbit, bool (*Step)(Orbit&, Fixed28, Fixed28)>
inline void fixedRowWithCycles(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                               std::uint16_t* depths) {
    for (int i = 0; i < count; ++i) depths[i] = fixedDepthWithCycles<Orbit, Step>(cx[i], cy[i], depthLimit);
}
