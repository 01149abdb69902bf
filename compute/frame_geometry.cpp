#include "compute/frame_geometry.h"

#include <cmath>
#include <cstddef>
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

double accumulateRealAxis(double start, double step, int count, double* out) {
    // Two roundings per addition: the sum is formed in extended precision and
    // rounded to a double when it is stored.
    double value = start;
    for (int i = 0; i < count; ++i) {
        out[i] = value;
        value = static_cast<double>(static_cast<long double>(value) + step);
    }
    return value;
}

long double accumulateFixedAxis(long double startUnits, long double stepUnits, int count, Fixed28* out) {
    long double value = startUnits;
    for (int i = 0; i < count; ++i, value += stepUnits) out[i] = saturated(value);
    return value;
}

void accumulateCoordinates(const FrameGeometry& g, bool fixedPoint, int columns, int rows, FrameCoordinates& frame) {
    columns = columns > 0 ? columns : 0;
    rows = rows > 0 ? rows : 0;
    frame.fixedPoint = fixedPoint;
    frame.columns = columns;
    frame.rows = rows;
    const auto across = static_cast<std::size_t>(columns);
    const auto down = static_cast<std::size_t>(rows);
    if (fixedPoint) {
        frame.fixedX.resize(across);
        frame.fixedY.resize(down);
        accumulateFixedAxis(g.x0Units, g.stepUnits, columns, frame.fixedX.data());
        accumulateFixedAxis(g.y0Units, g.stepUnits, rows, frame.fixedY.data());
        return;
    }
    frame.realX.resize(across);
    frame.realY.resize(down);
    accumulateRealAxis(g.x0, g.step, columns, frame.realX.data());
    accumulateRealAxis(g.y0, g.step, rows, frame.realY.data());
}
