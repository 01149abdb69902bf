// The frame's geometry: the step, the first column and row in both methods,
// the rounding of the Fixed28 conversion, and the accumulation by repeated
// addition with its two roundings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "compute/frame_geometry.h"

namespace {

FrameCoordinates frame;

TEST(FrameGeometry, TheStartUpFrameAt640By350) {
    const FrameGeometry g = frameGeometry(-0.3, 0.0, 4.0, 640, 350);
    EXPECT_EQ(g.step, 0.00625);
    EXPECT_EQ(g.x0, -2.3);
    EXPECT_EQ(g.y0, -1.09375);
    EXPECT_EQ(g.stepF, 1677722);
    EXPECT_EQ(g.x0F, -617401549);
    EXPECT_EQ(g.y0F, -293601280);

    accumulateCoordinates(g, false, 640, 350, frame);
    EXPECT_EQ(frame.realX[0], -2.3);
    EXPECT_NEAR(frame.realX[639], 1.69375, 1e-12);
    EXPECT_NEAR(frame.realY[349], 1.0875, 1e-12);
    accumulateCoordinates(g, true, 640, 350, frame);
    EXPECT_EQ(frame.fixedX[0], -617401549);
    EXPECT_EQ(frame.fixedX[639], -617401549 + 639 * 1677722);
    EXPECT_EQ(frame.fixedY[349], -293601280 + 349 * 1677722);
}

TEST(FrameGeometry, TheStartUpFrameAt640By480CoversMinus1Point5To1Point49375) {
    const FrameGeometry g = frameGeometry(-0.3, 0.0, 4.0, 640, 480);
    EXPECT_EQ(g.y0, -1.5);
    EXPECT_EQ(g.y0F, -402653184);
    accumulateCoordinates(g, false, 640, 480, frame);
    EXPECT_NEAR(frame.realY[479], 1.49375, 1e-12);
}

TEST(FrameGeometry, Fixed28RoundsTiesToEvenAndSaturatesOutsideItsRange) {
    const long double unit = std::ldexp(1.0L, -28);
    const struct {
        long double value;
        Fixed28 expected;
    } cases[] = {
        {0.5L * unit, 0},
        {1.5L * unit, 2},
        {2.5L * unit, 2},
        {-0.5L * unit, 0},
        {-1.5L * unit, -2},
        {-2.5L * unit, -2},
        {0.75L * unit, 1},
        {-0.75L * unit, -1},
        {0.3L, 80530637},
        {8.0L - unit, std::numeric_limits<Fixed28>::max()},
        {8.0L, std::numeric_limits<Fixed28>::max()},
        {1e30L, std::numeric_limits<Fixed28>::max()},
        {std::numeric_limits<long double>::infinity(), std::numeric_limits<Fixed28>::max()},
        {-8.0L, std::numeric_limits<Fixed28>::min()},
        {-9.5L, std::numeric_limits<Fixed28>::min()},
        {-std::numeric_limits<long double>::infinity(), std::numeric_limits<Fixed28>::min()},
        {std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<Fixed28>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(toFixed28(c.value), c.expected) << static_cast<double>(c.value);
}

TEST(FrameGeometry, TheFixedFirstColumnIsRoundedFromTheExtendedValue) {
    // centre 1 + 3 * 2^-29, half-length 2^-60: the left edge is
    // 2^28 + 1.5 - 2^-32 units. Rounded directly that is 2^28 + 1; rounded to
    // a double first it would become the tie 2^28 + 1.5 and then 2^28 + 2.
    const double centre = 1.0 + 3.0 * std::ldexp(1.0, -29);
    const FrameGeometry g = frameGeometry(centre, 0.0, std::ldexp(1.0, -59), 640, 480);
    EXPECT_EQ(g.x0F, (1 << 28) + 1);
}

TEST(FrameGeometry, RealCoordinatesAreRoundedTwicePerAddition) {
    // 1 + (2^-53 + 2^-105): in extended precision the sum becomes the tie
    // 1 + 2^-53, which then rounds to the even double 1. A double addition
    // would round it up to 1 + 2^-52.
    FrameGeometry g;
    g.x0 = 1.0;
    g.y0 = 1.0;
    g.step = std::ldexp(1.0, -53) * (1.0 + std::ldexp(1.0, -52));
    accumulateCoordinates(g, false, 3, 2, frame);
    EXPECT_EQ(frame.realX[1], 1.0);
    EXPECT_EQ(frame.realX[2], 1.0);
    EXPECT_EQ(frame.realY[1], 1.0);
    volatile double direct = 1.0;
    direct = direct + g.step;
    EXPECT_NE(direct, 1.0);  // the rule matters for this step
}

// Inside the Fixed28 range the repeated additions are exact integer sums. A
// sum that would leave the range (wrapping around, in 32 bits) is held at the
// range's end, where every point escapes at depth 1 as its true point does.
TEST(FrameGeometry, FixedSumsLeavingTheRangeStopAtItsEnds) {
    constexpr Fixed28 kMax = std::numeric_limits<Fixed28>::max();
    constexpr Fixed28 kMin = std::numeric_limits<Fixed28>::min();
    FrameGeometry g;
    g.x0Units = kMax - 25;
    g.y0Units = kMin - 15.0L;
    g.stepUnits = 10;
    accumulateCoordinates(g, true, 4, 4, frame);
    EXPECT_EQ(frame.fixedX[1], kMax - 15);
    EXPECT_EQ(frame.fixedX[2], kMax - 5);
    EXPECT_EQ(frame.fixedX[3], kMax);
    EXPECT_EQ(frame.fixedY[0], kMin);
    EXPECT_EQ(frame.fixedY[1], kMin);
    EXPECT_EQ(frame.fixedY[2], kMin + 5);
    EXPECT_EQ(frame.fixedY[3], kMin + 15);

    // A frame centred at 9 + 0i, 4 wide: columns from 7 to about 11. The
    // columns below 8 keep their sums, the others stop at 8 - 2^-28.
    const FrameGeometry far = frameGeometry(9.0, 0.0, 4.0, 640, 480);
    EXPECT_EQ(far.x0F, 7 << 28);
    EXPECT_EQ(far.stepF, 1677722);
    accumulateCoordinates(far, true, 640, 480, frame);
    EXPECT_EQ(frame.fixedX[159], (7 << 28) + 159 * 1677722);
    EXPECT_EQ(frame.fixedX[160], kMax);  // 7 + 160 * 1677722 units passes 8
    EXPECT_EQ(frame.fixedX[639], kMax);

    // Far outside: every column and row at an end of the range.
    const FrameGeometry outside = frameGeometry(100.0, -1e6, 4.0, 640, 480);
    EXPECT_EQ(outside.x0F, kMax);
    EXPECT_EQ(outside.y0F, kMin);
    accumulateCoordinates(outside, true, 640, 480, frame);
    for (int j = 0; j < 640; ++j) ASSERT_EQ(frame.fixedX[j], kMax) << j;
    for (int r = 0; r < 480; ++r) ASSERT_EQ(frame.fixedY[r], kMin) << r;

    // Pixels wider than the whole range, and no number at all: nothing fails.
    for (const double length :
         {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        accumulateCoordinates(frameGeometry(0.5, -0.5, length, 640, 480), true, 640, 480, frame);
    }
}

}  // namespace

namespace {

// An axis made in pieces continues every addition where the previous piece
// ended, so a frame of any size has the coordinates of one long sweep.
TEST(FrameGeometry, AnAxisInPiecesIsTheAxisInOneSweep) {
    const FrameGeometry g = frameGeometry(-0.74351, 0.13142, 1.0e-3, 2000, 1500);
    std::vector<double> whole(2000), pieces(2000);
    std::vector<Fixed28> wholeF(2000), piecesF(2000);
    accumulateRealAxis(g.x0, g.step, 2000, whole.data());
    accumulateFixedAxis(g.x0Units, g.stepUnits, 2000, wholeF.data());
    double x = g.x0;
    long double units = g.x0Units;
    for (int first = 0; first < 2000; first += 640) {
        const int count = std::min(640, 2000 - first);
        x = accumulateRealAxis(x, g.step, count, pieces.data() + first);
        units = accumulateFixedAxis(units, g.stepUnits, count, piecesF.data() + first);
    }
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(piecesF, wholeF);
    // The first 640 are those of a 640-column frame with the same geometry.
    accumulateCoordinates(g, false, 640, 480, frame);
    for (int j = 0; j < 640; ++j)
        ASSERT_EQ(frame.realX[static_cast<std::size_t>(j)], whole[static_cast<std::size_t>(j)]);
    accumulateCoordinates(g, true, 640, 480, frame);
    for (int j = 0; j < 640; ++j)
        ASSERT_EQ(frame.fixedX[static_cast<std::size_t>(j)], wholeF[static_cast<std::size_t>(j)]);
}

}  // namespace
