// depthReal on the software extended format, for targets whose long double
// is not the unit's: the same loop as x87::depthReal, operation for
// operation, so every value and every depth is the unit's.
#pragma once

#include <cstdint>

#include "compute/soft_extended.h"

namespace softx87 {

// The loop in its order: test, step, count. The last iterate is
// computed and not tested, so depths are 0 to depthLimit - 1.
inline std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit) {
    const Extended realC = fromDouble(cx);
    const Extended imagC = fromDouble(cy);
    const Extended escapeLimit = fromDouble(4.0);
    Extended x, y, xx, yy;  // +0
    std::uint16_t counter = static_cast<std::uint16_t>(depthLimit);
    for (;;) {
        // An unordered comparison (a NaN) does not stop the loop.
        if (xx + yy >= escapeLimit) break;
        const Extended nextY = twice(x * y) + imagC;  // (x * y) * 2
        const Extended nextX = (xx - yy) + realC;
        x = nextX;
        y = nextY;
        xx = x * x;
        yy = y * y;
        counter = static_cast<std::uint16_t>(counter - 1);
        if (counter == 0) break;
    }
    if (counter == 0) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(depthLimit) - counter);
}

}  // namespace softx87
