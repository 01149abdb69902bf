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

SOFTX87_INLINE bool sameBits(const Extended& a, const Extended& b) {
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

// Both magnitudes are below 1 (biased exponent below 3FFFh).
SOFTX87_INLINE bool bothBelowOne(const Extended& a, const Extended& b) {
    constexpr unsigned kExponentOfOne = 0x3FFF;
    return (a.signExponent & 0x7FFFu) < kExponentOfOne && (b.signExponent & 0x7FFFu) < kExponentOfOne;
}

// The loop of depthRealWithCycles for one point, taken one step at a time,
// so that several orbits run interleaved: their operations do not depend on
// each other, and the processor overlaps them.
struct SoftOrbit {
    static constexpr int kStretch = 16;
    Extended realC, imagC, x, y, xx, yy, savedX, savedY;
    int n = 0, stretchEnd = 0, saveAfter = 0, index = 0;

    void start(double cx, double cy, int pointIndex, int limit) {
        *this = SoftOrbit{};
        realC = fromDouble(cx);
        imagC = fromDouble(cy);
        index = pointIndex;
        // A limit below 1 (outside the kernels' range) ends at once, as the plain loop does.
        stretchEnd = limit < 1 ? 0 : limit < kStretch ? limit : kStretch;
    }

    // Steps once; false when the depth is known (then written to depths[index]).
    SOFTX87_INLINE bool step(const Extended& escapeLimit, int limit, std::uint16_t* depths) {
        if (n == stretchEnd) {
            if ((sameBits(x, savedX) && sameBits(y, savedY)) || n >= limit) {
                depths[index] = 0;  // periodic, or the last state (computed, not tested)
                return false;
            }
            if (n > saveAfter) {
                savedX = x;
                savedY = y;
                saveAfter = 2 * n - 1;
            }
            stretchEnd = limit - n < kStretch ? limit : n + kStretch;
        }
        // An unordered comparison (a NaN) does not stop the loop. Two squares
        // below 1 (normal or not, never a NaN) sum to at most 2 however rounded:
        // the sum is not needed then.
        if (!bothBelowOne(xx, yy) && xx + yy >= escapeLimit) {
            depths[index] = static_cast<std::uint16_t>(n);
            return false;
        }
        const Extended nextY = twice(x * y) + imagC;
        const Extended nextX = (xx - yy) + realC;
        x = nextX;
        y = nextY;
        xx = x * x;
        yy = y * y;
        ++n;
        return true;
    }
};

// depths[i] := the depth of cx[i] + i·cy[i] with the iteration limit depthLimit,
// kLanes orbits at a time; an orbit whose depth is known makes room for the next point.
inline void depthRealRowWithCycles(const double* cx, const double* cy, int count, std::int16_t depthLimit,
                                   std::uint16_t* depths) {
    constexpr int kLanes = 2;
    const Extended escapeLimit = fromDouble(4.0);
    const int limit = depthLimit;
    SoftOrbit orbits[kLanes];
    bool live[kLanes];
    int next = 0, liveCount = 0;
    for (int lane = 0; lane < kLanes; ++lane) {
        live[lane] = next < count;
        if (live[lane]) {
            orbits[lane].start(cx[next], cy[next], next, limit);
            ++next;
            ++liveCount;
        }
    }
    while (liveCount > 0) {
        for (int lane = 0; lane < kLanes; ++lane) {
            if (!live[lane] || orbits[lane].step(escapeLimit, limit, depths)) continue;
            if (next < count) {
                orbits[lane].start(cx[next], cy[next], next, limit);
                ++next;
            } else {
                live[lane] = false;
                --liveCount;
            }
        }
    }
}

}  // namespace softx87
