#include "compute/frame_geometry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "compute/target_arithmetic.h"
#if !VORNAX_HAVE_X87
#include "compute/soft_extended.h"
#endif

namespace {

constexpr long double kFixedScale = 268435456.0L;  // 2^28

// The step and the frame's edges are evaluated in the x87's extended format,
// on the unit or in software where the target has none.
#if VORNAX_HAVE_X87
using Extended = long double;
inline Extended extended(double value) { return value; }
inline double toDouble(Extended value) { return static_cast<double>(value); }
inline long double exactly(Extended value) { return value; }
#else
using softx87::Extended;
inline Extended extended(double value) { return softx87::fromDouble(value); }
using softx87::toDouble;
// The same value as a long double, which holds every extended value exactly
// (IEEE quad on arm64, ppc64el with IEEE long double, riscv64 and s390x).
long double exactly(Extended value) {
    const bool negative = (value.signExponent & 0x8000u) != 0;
    const int biased = value.signExponent & 0x7FFF;
    long double magnitude;
    if (biased == 0x7FFF) {
        magnitude = value.significand == std::uint64_t{1} << 63 ? std::numeric_limits<long double>::infinity()
                                                                : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // significand · 2^(exponent − 16383 − 63); a denormal has the scale of exponent 1.
        magnitude = std::ldexp(static_cast<long double>(value.significand), (biased == 0 ? 1 : biased) - 16446);
    }
    return negative ? -magnitude : magnitude;
}
#endif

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
    const Extended two = extended(2);
    g.step = toDouble(extended(frameLength) / extended(columns));
    const Extended left = extended(centerX) - extended(frameLength) / two;
    // The rows' extent uses the step as stored, like everything after it.
    const Extended top = extended(centerY) - extended(rows) * extended(g.step) / two;
    g.x0 = toDouble(left);
    g.y0 = toDouble(top);
    // From here on every operation is exact, in any format that holds the
    // extended values.
    g.stepF = toFixed28(g.step);
    g.x0F = toFixed28(exactly(left));
    g.y0F = toFixed28(exactly(top));
    g.stepUnits = roundTiesToEven(static_cast<long double>(g.step) * kFixedScale);
    g.x0Units = roundTiesToEven(exactly(left) * kFixedScale);
    g.y0Units = roundTiesToEven(exactly(top) * kFixedScale);
    return g;
}

double accumulateRealAxis(double start, double step, int count, double* out) {
    // Two roundings per addition: the sum is formed in extended precision and
    // rounded to a double when it is stored.
    double value = start;
    for (int i = 0; i < count; ++i) {
        out[i] = value;
        value = toDouble(extended(value) + extended(step));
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
