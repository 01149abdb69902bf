#include "compute/frame_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr long double kFixedScale = 268435456.0L;  // 2^28

// A sum of whole Fixed28 units, held at the ends of the Fixed28 range (a NaN
// at its lower end, like the conversion).
inline Fixed28 saturated(long double units) {
    if (!(units >= -2147483648.0L)) return std::numeric_limits<Fixed28>::min();
    if (units >= 2147483647.0L) return std::numeric_limits<Fixed28>::max();
    return static_cast<Fixed28>(units);
}

// Round to nearest, ties to even, whatever the rounding mode of the moment.
long double roundTiesToEven(long double value) {
    const long double below = std::floor(value);
    const long double fraction = value - below;  // exact
    if (fraction > 0.5L) return below + 1.0L;
    if (fraction < 0.5L) return below;
    return std::fmod(below, 2.0L) == 0.0L ? below : below + 1.0L;
}

}  // namespace

Fixed28 toFixed28(long double value) {
    const long double scaled = value * kFixedScale;
    if (std::isnan(scaled)) return std::numeric_limits<Fixed28>::min();
    const long double rounded = roundTiesToEven(scaled);
    if (rounded >= 2147483648.0L) return std::numeric_limits<Fixed28>::max();
    if (rounded < -2147483648.0L) return std::numeric_limits<Fixed28>::min();
    return static_cast<Fixed28>(rounded);
}

FrameGeometry frameGeometry(double centerX, double centerY, double frameLength, int columns, int rows) {
    FrameGeometry g;
    g.step = static_cast<double>(static_cast<long double>(frameLength) / columns);
    const long double left = static_cast<long double>(centerX) - static_cast<long double>(frameLength) / 2;
    // The rows' extent uses the step as stored, like everything after it.
    const long double top = static_cast<long double>(centerY) - static_cast<long double>(rows) * g.step / 2;
    g.x0 = static_cast<double>(left);
    g.y0 = static_cast<double>(top);
    g.stepF = toFixed28(g.step);
    g.x0F = toFixed28(left);
    g.y0F = toFixed28(top);
    g.stepUnits = roundTiesToEven(static_cast<long double>(g.step) * kFixedScale);
    g.x0Units = roundTiesToEven(left * kFixedScale);
    g.y0Units = roundTiesToEven(top * kFixedScale);
    return g;
}

void accumulateCoordinates(const FrameGeometry& g, bool fixedPoint, int columns, int rows,
                           FrameCoordinates& frame) {
    frame.fixedPoint = fixedPoint;
    frame.columns = columns;
    frame.rows = rows;
    if (fixedPoint) {
        long double x = g.x0Units, y = g.y0Units;
        for (int j = 0; j < columns; ++j, x += g.stepUnits) frame.fixedX[j] = saturated(x);
        for (int r = 0; r < rows; ++r, y += g.stepUnits) frame.fixedY[r] = saturated(y);
        return;
    }
    // Two roundings per addition: the sum is formed in extended precision and
    // rounded to a double when it is stored.
    double x = g.x0, y = g.y0;
    for (int j = 0; j < columns; ++j) {
        frame.realX[j] = x;
        x = static_cast<double>(static_cast<long double>(x) + g.step);
    }
    for (int r = 0; r < rows; ++r) {
        frame.realY[r] = y;
        y = static_cast<double>(static_cast<long double>(y) + g.step);
    }
}
