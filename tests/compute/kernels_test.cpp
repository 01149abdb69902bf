// The plain kernels of both builds: the table of known depths, the
// counting at the iteration limit, the extreme Fixed28 values, and the
// agreement of the two builds' fixed point where their roundings allow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "compute/frame_geometry.h"
#include "compute/kernels.h"

namespace {

// The kernels take their iteration limit as an argument and read no program state.
class KernelTest : public ::testing::Test {};

const Build* const kBuilds[] = {&kernels16::build, &kernels32::build};

Fixed28 fixed(double v) { return toFixed28(v); }

struct PointCase {
    double cx, cy;
    std::uint16_t depth;
};

const PointCase kTable[] = {
    {0, 0, 0},        {2, 0, 1},           {-2, 0, 1},   {0, 2, 1},          {1.9, 0, 2},      {1, 1, 2},
    {0.5, 0.5, 5},    {-0.3, -1.0, 5},     {0.3, 0, 12}, {-1.7, 0.0001, 19}, {-0.1, -0.9, 24}, {0.26, 0, 30},
    {-0.75, 0.1, 33}, {-1.5, -0.0001, 33}, {0, 1, 0},    {-1, 0, 0},         {0.25, 0, 0},     {-0.75, 0, 0},
};

TEST_F(KernelTest, TheTableOfDepthsHoldsForEveryKernelAndBuild) {
    for (std::int16_t limit : {50, 51, 1000, 8191}) {
        for (const Build* build : kBuilds) {
            for (const PointCase& c : kTable) {
                SCOPED_TRACE(testing::Message() << build->name << " maxDepth " << limit << " c = " << c.cx
                                                << (c.cy < 0 ? " - " : " + ") << std::abs(c.cy) << "i");
                EXPECT_EQ(build->depthReal(c.cx, c.cy, limit), c.depth) << "depthReal";
                EXPECT_EQ(build->depthFixed(fixed(c.cx), fixed(c.cy), limit), c.depth) << "depthFixed";
            }
        }
    }
}

TEST_F(KernelTest, AtTheLimitTheRealKernelLeavesTheLastIterateUntested) {
    for (const Build* build : kBuilds) {
        SCOPED_TRACE(build->name);
        std::int16_t depthLimit = 12;  // 0.3 first escapes at z_12
        EXPECT_EQ(build->depthReal(0.3, 0, depthLimit), 0);
        EXPECT_EQ(build->depthFixed(fixed(0.3), 0, depthLimit), 12);
        depthLimit = 13;
        EXPECT_EQ(build->depthReal(0.3, 0, depthLimit), 12);
        EXPECT_EQ(build->depthFixed(fixed(0.3), 0, depthLimit), 12);

        depthLimit = 1;
        for (const PointCase& c : kTable) {
            EXPECT_EQ(build->depthReal(c.cx, c.cy, depthLimit), 0);
            const bool outside = c.cx * c.cx + c.cy * c.cy >= 4;
            EXPECT_EQ(build->depthFixed(fixed(c.cx), fixed(c.cy), depthLimit), outside ? 1 : 0) << c.cx << "," << c.cy;
        }
    }
}

TEST_F(KernelTest, ExtremeFixedPointsEscapeAtOnceWithoutOverflow) {
    constexpr Fixed28 kMin = std::numeric_limits<Fixed28>::min();
    constexpr Fixed28 kMax = std::numeric_limits<Fixed28>::max();
    const Fixed28 points[][2] = {{kMin, kMin}, {fixed(4), 0}, {kMax, kMax}, {kMin, 0}, {0, kMin}, {kMax, kMin}};
    const std::int16_t depthLimit = 8191;
    for (const Build* build : kBuilds) {
        for (const auto& p : points) {
            EXPECT_EQ(build->depthFixed(p[0], p[1], depthLimit), 1) << build->name << " " << p[0] << "," << p[1];
        }
    }
}

TEST_F(KernelTest, TheRealKernelTakesAnyDouble) {
    const std::int16_t depthLimit = 100;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Build* build : kBuilds) {
        EXPECT_EQ(build->depthReal(nan, 0, depthLimit), 0);  // unordered comparisons never stop the loop
        EXPECT_EQ(build->depthReal(inf, 0, depthLimit), 1);
        EXPECT_EQ(build->depthReal(1e300, -1e300, depthLimit), 1);
        EXPECT_EQ(build->depthReal(std::numeric_limits<double>::denorm_min(), 0, depthLimit), 0);
    }
}

TEST_F(KernelTest, BothBuildsRunTheSameRealKernel) {
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> real(-2.2, 1.0), imag(-1.3, 1.3);
    const std::int16_t depthLimit = 500;
    for (int i = 0; i < 20000; ++i) {
        const double cx = real(random), cy = imag(random);
        ASSERT_EQ(kernels16::depthReal(cx, cy, depthLimit), kernels32::depthReal(cx, cy, depthLimit))
            << cx << "," << cy;
    }
}

#if defined(__x86_64__) || defined(__i386__)
std::uint16_t fpuControlWord() {
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}
void loadFpuControlWord(std::uint16_t control) { __asm__ volatile("fldcw %0" : : "m"(control)); }

// Whatever precision and rounding something left in the floating-point unit,
// the real kernel computes in its initial state (64-bit significand, round to
// nearest, exceptions masked) and leaves it in that state.
TEST_F(KernelTest, TheRealKernelRunsInAndLeavesTheUnitsInitialState) {
    constexpr std::uint16_t kInitial = 0x037F;
    ASSERT_EQ(fpuControlWord() & 0x0F3F, kInitial & 0x0F3F);
    std::mt19937_64 random(87);
    std::uniform_real_distribution<double> real(-2.0, 0.5), imag(-1.2, 1.2);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 3000; ++i) points.emplace_back(real(random), imag(random));
    const std::int16_t depthLimit = 2000;
    std::vector<std::uint16_t> expected;
    for (const auto& [cx, cy] : points) expected.push_back(kernels32::depthReal(cx, cy, depthLimit));

    // Single precision rounding towards zero; double precision rounding up.
    for (const std::uint16_t disturbed : {std::uint16_t{0x0C7F}, std::uint16_t{0x0A7F}}) {
        for (const Build* build : kBuilds) {
            SCOPED_TRACE(testing::Message() << build->name << " control word " << std::hex << disturbed);
            int differing = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                loadFpuControlWord(disturbed);
                differing += build->depthReal(points[i].first, points[i].second, depthLimit) != expected[i];
                ASSERT_EQ(fpuControlWord() & 0x0F3F, kInitial & 0x0F3F) << "the unit was not left initial";
            }
            EXPECT_EQ(differing, 0);
        }
    }
    loadFpuControlWord(kInitial);
}
#endif

// VORN16 and VORN32 compute the same iteration; only single-bit roundings
// (2xy towards zero, squares without their low 16 bits) differ. Away from
// the set's boundary that never changes a depth; near it, where an orbit is
// chaotic, it may change a few.
TEST_F(KernelTest, TheTwoBuildsFixedPointAgreeExceptWhereTheirRoundingsCanDiffer) {
    std::mt19937_64 random(16);
    const std::int16_t depthLimit = 256;
    const struct {
        double x0, x1, y0, y1;
        double minAgreement;
    } regions[] = {
        {-0.6, -0.2, -0.2, 0.2, 1.0},     // inside the main cardioid: depth 0 in both
        {0.6, 1.8, 0.6, 1.8, 1.0},        // well outside: escapes within a few steps
        {-8.0, 7.99, -8.0, 7.99, 0.999},  // the whole Fixed28 plane
        {-2.0, 0.6, -1.2, 1.2, 0.99},     // the set and its boundary
    };
    for (const auto& region : regions) {
        std::uniform_real_distribution<double> rx(region.x0, region.x1), ry(region.y0, region.y1);
        int agree = 0;
        const int points = 20000;
        for (int i = 0; i < points; ++i) {
            const Fixed28 cx = fixed(rx(random)), cy = fixed(ry(random));
            const int d16 = kernels16::depthFixed(cx, cy, depthLimit), d32 = kernels32::depthFixed(cx, cy, depthLimit);
            ASSERT_LE(d16, depthLimit);
            ASSERT_LE(d32, depthLimit);
            agree += d16 == d32;
        }
        EXPECT_GE(agree, region.minAgreement * points)
            << "region " << region.x0 << ".." << region.x1 << " x " << region.y0 << ".." << region.y1 << ": "
            << points - agree << " of " << points << " differ";
    }
}

// Where the builds' roundings cannot differ, the depths must be the same.
// Follow VORN32's orbit exactly and, at every step, ask whether VORN16's
// roundings give the same values: 2xy rounded towards zero equals its floor
// when xy >= 0 or 2^27 divides xy; x^2 - y^2 from the truncated squares may
// be one unit off; the escape test on the truncated squares may decide
// otherwise. An orbit on which none of these happens is VORN16's orbit too.
enum class Agreement { Same, MayDiffer };

Agreement followVorn32Orbit(Fixed28 cx, Fixed28 cy, int limit) {
    std::int32_t x = 0, y = 0;
    std::int64_t xx = 0, yy = 0;
    for (int n = 0; n < limit; ++n) {
        const std::int64_t product = static_cast<std::int64_t>(x) * y;
        if (product < 0 && product % (std::int64_t{1} << 27) != 0) return Agreement::MayDiffer;
        const std::int64_t exactDifference = (xx - yy) >> 28;
        const std::int64_t truncatedDifference = ((xx >> 16) - (yy >> 16)) >> 12;
        if (exactDifference != truncatedDifference) return Agreement::MayDiffer;
        const std::uint32_t nextY = static_cast<std::uint32_t>(product >> 27) + static_cast<std::uint32_t>(cy);
        const std::uint32_t nextX = static_cast<std::uint32_t>(exactDifference) + static_cast<std::uint32_t>(cx);
        x = static_cast<std::int32_t>(nextX);
        y = static_cast<std::int32_t>(nextY);
        xx = static_cast<std::int64_t>(x) * x;
        yy = static_cast<std::int64_t>(y) * y;
        const bool escaped32 =
            static_cast<std::uint64_t>(xx) + static_cast<std::uint64_t>(yy) >= (std::uint64_t{1} << 58);
        const bool escaped16 = (xx >> 16) + (yy >> 16) >= (std::int64_t{1} << 42);
        if (escaped32 != escaped16) return Agreement::MayDiffer;
        if (escaped32) return Agreement::Same;
    }
    return Agreement::Same;
}

TEST_F(KernelTest, TheTwoBuildsFixedPointAgreeOnEveryOrbitTheirRoundingsLeaveAlike) {
    std::mt19937_64 random(1632);
    std::uniform_int_distribution<Fixed28> anywhere(std::numeric_limits<Fixed28>::min(),
                                                    std::numeric_limits<Fixed28>::max());
    std::uniform_real_distribution<double> real(-2.1, 0.7), imag(-1.3, 1.3);
    for (const std::int16_t limit : {1, 64, 1000}) {
        int alike = 0, differing = 0;
        const int points = 30000;
        for (int i = 0; i < points; ++i) {
            // Half over the whole Fixed28 plane, half over the set and its boundary;
            // points on grid lines of 2^-14 keep many products exact.
            Fixed28 cx, cy;
            if (i % 2 == 0) {
                cx = anywhere(random);
                cy = anywhere(random);
            } else {
                cx = fixed(real(random));
                cy = fixed(imag(random));
                if (i % 4 == 1) {
                    cx &= ~0x3FFF;
                    cy &= ~0x3FFF;
                }
            }
            const int d16 = kernels16::depthFixed(cx, cy, limit), d32 = kernels32::depthFixed(cx, cy, limit);
            if (followVorn32Orbit(cx, cy, limit) == Agreement::Same) {
                ++alike;
                ASSERT_EQ(d16, d32) << "maxDepth " << limit << " c = " << cx << ", " << cy;
            } else {
                differing += d16 != d32;
            }
        }
        // The check is not empty: most orbits are left alike by the roundings.
        EXPECT_GT(alike, points / 2) << "maxDepth " << limit;
        EXPECT_LT(differing, points / 100) << "maxDepth " << limit;
    }
}

}  // namespace
