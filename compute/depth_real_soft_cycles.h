// The real method on the software extended format with exact cycle
// detection, for targets without the x87 unit: the loop of softx87::depthReal
// in stretches of 16 iterations; at the end of a stretch the state (x, y) is
// compared bit for bit with a state saved earlier (Brent: saved at the end of
// the stretch in which the count passes 0, 16, 32, 64, ...). An exact repeat
// means the orbit is periodic from there on and every state of its period has
// passed the escape test, so it never escapes: its depth is 0, as the plain
// loop gives it after running to the limit.
#pragma once

#include <cstdint>

#include "compute/soft_extended.h"

namespace softx87 {

inline bool sameBits(const Extended& a, const Extended& b) {
    return a.significand == b.significand && a.signExponent == b.signExponent;
}

inline std::uint16_t depthRealWithCycles(double cx, double cy, int limit) {
    constexpr int kStretch = 16;
    const Extended realC = fromDouble(cx);
    const Extended imagC = fromDouble(cy);
    const Extended escapeLimit = fromDouble(4.0);
    Extended x, y, xx, yy;    // +0
    Extended savedX, savedY;  // z_0 = 0 is a valid first reference
    int saveAfter = 0;
    int n = 0;  // z_n is the state after n steps; it is tested before the next step
    while (n < limit) {
        const int stretchEnd = limit - n < kStretch ? limit : n + kStretch;
        while (n < stretchEnd) {
            // An unordered comparison (a NaN) does not stop the loop.
            if (xx + yy >= escapeLimit) return static_cast<std::uint16_t>(n);
            const Extended nextY = twice(x * y) + imagC;
            const Extended nextX = (xx - yy) + realC;
            x = nextX;
            y = nextY;
            xx = x * x;
            yy = y * y;
            ++n;
        }
        if (sameBits(x, savedX) && sameBits(y, savedY)) return 0;
        if (n > saveAfter) {
            savedX = x;
            savedY = y;
            saveAfter = 2 * n - 1;
        }
    }
    return 0;  // the last state is computed, not tested
}

// depths[i] := the depth of cx[i] + i·cy[i] with the iteration limit depthLimit.
inline void depthRealRowWithCycles(const double* cx, const double* cy, int count, std::int16_t depthLimit,
                                   std::uint16_t* depths) {
    for (int i = 0; i < count; ++i) depths[i] = depthRealWithCycles(cx[i], cy[i], depthLimit);
}

}  // namespace softx87
