// The fast kernels against the plain ones, depth for depth: every fixed-point
// variant of both builds (AVX2 lanes, scalar fallback) and the interleaved
// real kernel, on the table of known depths, extreme values, interior points
// whose orbits become exactly periodic, points near the boundary that escape
// late, and random points, at iteration limits around the vectors' stretch
// length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_kernels.h"
#include "compute/fast_kernels.h"
#include "compute/fast_kernels_simd128.h"
#include "compute/frame_geometry.h"
#include "compute/target_arithmetic.h"

namespace {

// Each test makes a list of points, converts it with toFixed where fixed-point kernels run, and
// hands it to expectFixedIdentity or expectRealIdentity. These compute the reference depths one
// point at a time with a plain kernel, run the fast kernel once over the whole row, and compare
// the two results exactly, with no tolerance. fixedVariants supplies the fixed-point kernels that
// the running CPU can execute, so coverage depends on the machine. The dispatch test works
// differently: it moves the SIMD cap, which is shared state, and lifts it again before it ends.
class FastKernelTest : public ::testing::Test {};

// A kernel travels with the build whose plain depthFixed is its reference. Pairing a VORN16 kernel
// with the VORN32 build would compare the arithmetic of two builds instead of a fast kernel with
// its plain one.
struct FixedVariant {
    std::string name;
    const Build* build;
    FixedRowKernel kernel;
};

// The list grows with the CPU. The four entries at the start are joined by two AVX2 and two
// AVX-512 kernels, and with x86 vectors compiled in by 14 more per level (7 vector counts, 2
// builds). That makes 20 variants on an AVX2 machine and 36 on one with AVX-512.
std::vector<FixedVariant> fixedVariants() {
    std::vector<FixedVariant> variants = {
        {"VORN16 scalar", &kernels16::build, kernels16::fastKernels.fixedScalar},
        {"VORN32 scalar", &kernels32::build, kernels32::fastKernels.fixedScalar},
        // The web edition's 128-bit vector kernels, here on SSE2.
        {"VORN16 SIMD128", &kernels16::build, &kernels16::depthFixedRowSimd128},
        {"VORN32 SIMD128", &kernels32::build, &kernels32::depthFixedRowSimd128},
    };
    // The levels are ordered, so an AVX-512 machine passes this check too and runs the AVX2
    // kernels as well. A kernel may enter the list only behind such a check, because executing
    // instructions the CPU lacks would kill the whole test program.
    if (cpuSimdLevel() >= SimdLevel::Avx2) {
        variants.push_back({"VORN16 AVX2", &kernels16::build, kernels16::fastKernels.fixedAvx2});
        variants.push_back({"VORN32 AVX2", &kernels32::build, kernels32::fastKernels.fixedAvx2});
    }
    if (cpuSimdLevel() >= SimdLevel::Avx512) {
        variants.push_back({"VORN16 AVX-512", &kernels16::build, kernels16::fastKernels.fixedAvx512});
        variants.push_back({"VORN32 AVX-512", &kernels32::build, kernels32::fastKernels.fixedAvx512});
#if VORNAX_HAVE_X86_VECTORS
        // The vector counts the benchmark compares must be exact too.
        for (int vectors = 2; vectors <= 8; ++vectors) {
            const std::string on = " AVX-512 on " + std::to_string(vectors) + " vectors";
            // The lookup has kernels for 2 to 8 vectors and gives nullptr for 1 and 9, as the
            // dispatch test below checks. Widening the loop alone would put a null pointer in the
            // list, and expectFixedIdentity calls it unchecked.
            variants.push_back({"VORN16" + on, &kernels16::build, kernels16::depthFixedRowAvx512On(vectors)});
            variants.push_back({"VORN32" + on, &kernels32::build, kernels32::depthFixedRowAvx512On(vectors)});
        }
#endif
    }
#if VORNAX_HAVE_X86_VECTORS
    if (cpuSimdLevel() >= SimdLevel::Avx2) {
        for (int vectors = 2; vectors <= 8; ++vectors) {
            const std::string on = " AVX2 on " + std::to_string(vectors) + " vectors";
            variants.push_back({"VORN16" + on, &kernels16::build, kernels16::depthFixedRowAvx2On(vectors)});
            variants.push_back({"VORN32" + on, &kernels32::build, kernels32::depthFixedRowAvx2On(vectors)});
        }
    }
#endif
    return variants;
}

// The SIMD paths this CPU lacks, so that a test can say what it could not cover.
std::string missingPaths() {
    if (cpuSimdLevel() == SimdLevel::Scalar) return "AVX2 and AVX-512";
    if (cpuSimdLevel() == SimdLevel::Avx2) return "AVX-512";
    return "";
}

// The coordinates are kept as two parallel arrays because the row kernels take separate pointers
// to x and y. Point i is (x[i], y[i]), so both arrays must keep the same length; add sees to that.
struct Points {
    std::vector<double> x, y;
    void add(double cx, double cy) {
        x.push_back(cx);
        y.push_back(cy);
    }
    std::size_t size() const { return x.size(); }
};

struct FixedPoints {
    std::vector<Fixed28> x, y;
};

// The conversion scales by 2^28 and rounds, so 0.25 becomes 67108864 and 0.3 becomes 80530637.
// Values outside the range are held at its ends, and -8 is exactly the lowest Fixed28.
FixedPoints toFixed(const Points& p) {
    FixedPoints f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        f.x.push_back(toFixed28(p.x[i]));
        f.y.push_back(toFixed28(p.y[i]));
    }
    return f;
}

// The table of known depths, and points with both parts at the ends of Fixed28.
Points tablePoints() {
    Points p;
    const double table[][2] = {{0, 0},       {2, 0},          {-2, 0},    {0, 2},         {1.9, 0},     {1, 1},
                               {0.5, 0.5},   {-0.3, -1.0},    {0.3, 0},   {-1.7, 0.0001}, {-0.1, -0.9}, {0.26, 0},
                               {-0.75, 0.1}, {-1.5, -0.0001}, {0, 1},     {-1, 0},        {0.25, 0},    {-0.75, 0},
                               {4, 0},       {-8, -8},        {7.9, 7.9}, {-8, 0},        {0, -8}};
    for (const auto& c : table) p.add(c[0], c[1]);
    return p;
}

// Attracting cycles of periods 1 to 4 and more, superattracting centres,
// preperiodic points (i, −2), and the slowly converging parabolic points.
Points interiorPoints() {
    Points p;
    // The cycle lengths matter as much as the places. A repeat is found only once a saved state
    // lies on the cycle and is kept for a full period, so a long cycle, such as the one at -1.401,
    // is noticed much later than the fixed point at 0.
    const double interior[][2] = {{0, 0},        {-1, 0},       {-0.1, 0.1},   {-0.5, 0.3},    {0.2, 0.4},
                                  {-1.3, 0},     {-1.25, 0.05}, {-0.12, 0.75}, {-0.12, -0.75}, {-1.75, 0},
                                  {-1.76, 0.01}, {0.28, 0.53},  {-0.5, 0.56},  {0.36, 0.1},    {-1.38, 0},
                                  {0, 1},        {-2, 0},       {0.25, 0},     {-0.75, 0},     {0.3, 0.5},
                                  {-0.16, 1.04}, {-1.9, 0},     {-0.7, -0.25}, {0.26, 0.0015}, {-1.401, 0}};
    for (const auto& c : interior) p.add(c[0], c[1]);
    return p;
}

// Points where the plain kernel needs many iterations: around the cardioid's
// cusp, the seahorse valley and the period-2 bulb's neck.
Points boundaryPoints(const Build& build, std::int16_t limit, int wanted) {
    // Candidates are drawn around the centres and kept only if the plain kernel finds them slow.
    // The size is checked after a full pass over the five centres, so the result can exceed wanted
    // by up to four points (299 + 5 = 304). Callers therefore use the list's own size.
    Points p;
    std::mt19937_64 random(7);
    const double centres[][2] = {{0.2501, 0.0}, {-0.7435669, 0.1314023}, {-0.75, 0.0}, {-1.25, 0.0}, {-0.1, 0.65}};
    std::uniform_real_distribution<double> offset(-0.005, 0.005);
    while (static_cast<int>(p.size()) < wanted) {
        for (const auto& c : centres) {
            const double cx = c[0] + offset(random);
            const double cy = c[1] + offset(random);
            const std::uint16_t depth = build.depthFixed(toFixed28(cx), toFixed28(cy), limit);
            // Depth 0 means no escape within the limit. Otherwise the escape must come after an
            // eighth of it: beyond 125 for a limit of 1000, beyond 1023 for 8191.
            if (depth == 0 || depth > limit / 8) p.add(cx, cy);
        }
    }
    return p;
}

// The rectangle encloses the whole Mandelbrot set with a margin, so a row mixes points that escape
// at once with points that stay. Lanes thus finish at very different times.
Points randomPoints(int count, std::uint64_t seed) {
    Points p;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> re(-2.2, 1.0), im(-1.5, 1.5);
    for (int i = 0; i < count; ++i) p.add(re(random), im(random));
    return p;
}

// The first points that differ, for the failure message.
template <class Coordinate>
std::string differences(const std::vector<std::uint16_t>& fast, const std::vector<std::uint16_t>& plain,
                        const std::vector<Coordinate>& x, const std::vector<Coordinate>& y) {
    // At most five points are listed, to keep a broken kernel's message readable. Fixed-point
    // coordinates appear as raw integers, so 0.25 is shown as 67108864.
    std::string text;
    int shown = 0;
    for (std::size_t i = 0; i < fast.size() && shown < 5; ++i) {
        if (fast[i] == plain[i]) continue;
        text += " point " + std::to_string(i) + " (" + std::to_string(x[i]) + ", " + std::to_string(y[i]) + "): fast " +
                std::to_string(fast[i]) + ", plain " + std::to_string(plain[i]) + ";";
        ++shown;
    }
    return text;
}

// count may be smaller than the list, which lets one list serve rows of many lengths, but it must
// not be larger.
void expectFixedIdentity(const FixedVariant& variant, const FixedPoints& points, std::int16_t limit,
                         std::size_t count) {
    // The fast results start at 0xFFFF, which is above any int16 limit, so a point the kernel
    // leaves unwritten shows up as 65535 instead of passing for a depth of 0.
    std::vector<std::uint16_t> plain(count), fast(count, 0xFFFF);
    for (std::size_t i = 0; i < count; ++i) plain[i] = variant.build->depthFixed(points.x[i], points.y[i], limit);
    variant.kernel(points.x.data(), points.y.data(), static_cast<int>(count), limit, fast.data());
    // EXPECT rather than ASSERT lets the remaining variants and limits run after a mismatch. The
    // differences are put together only when the comparison fails.
    EXPECT_EQ(fast, plain) << variant.name << ", maxDepth " << limit << ", " << count
                           << " points:" << differences(fast, plain, points.x, points.y);
}

void expectRealIdentity(const Points& points, std::int16_t limit, std::size_t count) {
    std::vector<std::uint16_t> plain(count), fast(count, 0xFFFF);
    for (std::size_t i = 0; i < count; ++i) plain[i] = kernels32::depthReal(points.x[i], points.y[i], limit);
    kernels32::fastKernels.real(points.x.data(), points.y.data(), static_cast<int>(count), limit, fast.data());
    EXPECT_EQ(fast, plain) << "depthReal, maxDepth " << limit << ", " << count
                           << " points:" << differences(fast, plain, points.x, points.y);
}

// Around the vectors' stretches of 16 iterations, the real loop's stops every
// 64 and the saves of both at powers of two.
const std::int16_t kLimits[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 48, 50, 63, 64, 65, 129, 1000, 8191};

TEST_F(FastKernelTest, EveryFixedVariantGivesThePlainDepthsOfTheTableAndTheExtremes) {
    const FixedPoints points = toFixed(tablePoints());
    FixedPoints extremes = points;
    // In units of 2^-28 these are -8, just under 8, the lowest value that still has a positive
    // counterpart, 4, -4 and the smallest steps either side of zero. The square of -8 is 64, far
    // outside Fixed28, so a kernel must detect the escape without relying on a wrapped square. All
    // 49 pairs join the 23 table points.
    const Fixed28 ends[] = {INT32_MIN, INT32_MAX, INT32_MIN + 1, 0x40000000, -0x40000000, 1, -1};
    for (Fixed28 a : ends) {
        for (Fixed28 b : ends) {
            extremes.x.push_back(a);
            extremes.y.push_back(b);
        }
    }
    for (const FixedVariant& variant : fixedVariants()) {
        for (std::int16_t limit : kLimits) expectFixedIdentity(variant, extremes, limit, extremes.x.size());
    }
}

TEST_F(FastKernelTest, PeriodicInteriorOrbitsGiveZeroExactlyWhenThePlainKernelDoes) {
    const FixedPoints points = toFixed(interiorPoints());
    for (const FixedVariant& variant : fixedVariants()) {
        for (std::int16_t limit : kLimits) expectFixedIdentity(variant, points, limit, points.x.size());
    }
    for (std::int16_t limit : kLimits) expectRealIdentity(interiorPoints(), limit, interiorPoints().size());
}

TEST_F(FastKernelTest, LateEscapesNearTheBoundaryKeepTheirExactDepth) {
    for (const FixedVariant& variant : fixedVariants()) {
        for (std::int16_t limit : {std::int16_t{1000}, std::int16_t{8191}}) {
            // The points are chosen anew for each variant and limit, because both the build's
            // plain depth and the limit decide which ones count as slow.
            const FixedPoints points = toFixed(boundaryPoints(*variant.build, limit, 300));
            expectFixedIdentity(variant, points, limit, points.x.size());
        }
    }
    for (std::int16_t limit : {std::int16_t{1000}, std::int16_t{8191}}) {
        const Points points = boundaryPoints(kernels32::build, limit, 300);
        expectRealIdentity(points, limit, points.size());
    }
}

TEST_F(FastKernelTest, RandomPointsGiveThePlainDepthsAtEveryLimit) {
    const Points real = randomPoints(1500, 11);
    const FixedPoints fixed = toFixed(real);
    for (const FixedVariant& variant : fixedVariants()) {
        for (std::int16_t limit : kLimits) expectFixedIdentity(variant, fixed, limit, fixed.x.size());
    }
    for (std::int16_t limit : kLimits) expectRealIdentity(real, limit, real.size());
}

// On the imaginary axis z_1 = c has x = 0, the x of the saved state z_0: a
// coincidence of x alone must not end the orbit.
TEST_F(FastKernelTest, AnIterateMatchingOnlyTheSavedXGoesOn) {
    Points p;
    // These 401 points run from -1.2 to 1.2 in steps of 0.006. All share x = 0, so neighbouring
    // lanes meet the coincidence together. Only the middle point, whose y rounds to 0 in Fixed28,
    // matches in both coordinates and truly repeats.
    for (int i = 0; i <= 400; ++i) p.add(0.0, -1.2 + i * 0.006);
    const FixedPoints fixed = toFixed(p);
    for (const FixedVariant& variant : fixedVariants()) {
        for (std::int16_t limit : {std::int16_t{9}, std::int16_t{50}, std::int16_t{2000}}) {
            expectFixedIdentity(variant, fixed, limit, fixed.x.size());
        }
    }
    for (std::int16_t limit : {std::int16_t{9}, std::int16_t{50}, std::int16_t{2000}}) {
        expectRealIdentity(p, limit, p.size());
    }
}

// Rows shorter than the lanes, and lengths that leave lanes idle at the end.
TEST_F(FastKernelTest, AnyNumberOfPointsIsTakenIncludingNone) {
    const Points real = randomPoints(40, 5);
    const FixedPoints fixed = toFixed(real);
    // The largest count is the full list of 40 points. With 0 the kernel must return without
    // touching either the coordinates or the output.
    for (std::size_t count : {0, 1, 2, 3, 5, 7, 8, 9, 13, 17, 40}) {
        for (const FixedVariant& variant : fixedVariants()) expectFixedIdentity(variant, fixed, 200, count);
        expectRealIdentity(real, 200, count);
    }
}

TEST_F(FastKernelTest, TheRealKernelTakesAnyDoubleLikeThePlainOne) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    Points p;
    // The 169 pairs test how the loops compare. Every ordered comparison with NaN is false, so
    // "greater than the bound" and "not within the bound" part ways there, and infinity minus
    // infinity produces a NaN in mid-orbit. The fast loop must fall on the same side as the plain
    // one.
    const double values[] = {0.0, -0.0, tiny, -tiny, 1e-300, 2.0, -2.0, 0.25, huge, -huge, inf, -inf, nan};
    for (double a : values) {
        for (double b : values) p.add(a, b);
    }
    for (std::int16_t limit : {std::int16_t{1}, std::int16_t{2}, std::int16_t{50}, std::int16_t{8191}}) {
        expectRealIdentity(p, limit, p.size());
    }
}

TEST_F(FastKernelTest, TheDispatchTakesTheHighestLevelAllowedThatTheCpuHas) {
    for (const SimdLevel cap : {SimdLevel::Scalar, SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512}) {
        limitSimdLevel(cap);
        // The lower of the cap and the CPU's level wins: a cap of AVX-512 on an AVX2 machine gives
        // AVX2, and a cap of Scalar gives Scalar everywhere.
        const SimdLevel expected = cap < cpuSimdLevel() ? cap : cpuSimdLevel();
        EXPECT_EQ(activeSimdLevel(), expected);
        for (const FastKernels* kernels : {&kernels16::fastKernels, &kernels32::fastKernels}) {
            EXPECT_EQ(chooseFixedKernel(*kernels), fixedKernelOf(*kernels, expected));
        }
    }
    // fixedKernelOf takes the level as given and does not ask the CPU. Only pointers are compared
    // here, so these lines can run on any machine.
    EXPECT_EQ(fixedKernelOf(kernels32::fastKernels, SimdLevel::Avx512), kernels32::fastKernels.fixedAvx512);
    EXPECT_EQ(fixedKernelOf(kernels32::fastKernels, SimdLevel::Avx2), kernels32::fastKernels.fixedAvx2);
    EXPECT_EQ(fixedKernelOf(kernels16::fastKernels, SimdLevel::Scalar), kernels16::fastKernels.fixedScalar);
#if VORNAX_HAVE_X86_VECTORS
    // Each vector count of each level is a kernel of its own.
    for (int vectors = 2; vectors <= 8; ++vectors) {
        // If two counts or levels shared a kernel by mistake, fixedVariants would test the same
        // code under two names and leave the other untested.
        EXPECT_NE(kernels32::depthFixedRowAvx512On(vectors), kernels32::depthFixedRowAvx2On(vectors)) << vectors;
        EXPECT_NE(kernels16::depthFixedRowAvx512On(vectors), kernels16::depthFixedRowAvx2On(vectors)) << vectors;
        EXPECT_NE(kernels16::depthFixedRowAvx512On(vectors), kernels32::depthFixedRowAvx512On(vectors)) << vectors;
    }
    EXPECT_EQ(kernels32::depthFixedRowAvx512On(1), nullptr);
    EXPECT_EQ(kernels32::depthFixedRowAvx512On(9), nullptr);
#endif
    // Starting from Scalar makes the parsed AVX-512 visible as a change. Names are matched in
    // lower case only.
    SimdLevel parsed = SimdLevel::Scalar;
    EXPECT_TRUE(parseSimdLevel("avx512", parsed));
    EXPECT_EQ(parsed, SimdLevel::Avx512);
    EXPECT_FALSE(parseSimdLevel("AVX512", parsed));
    EXPECT_FALSE(parseSimdLevel("sse", parsed));
    EXPECT_STREQ(simdLevelName(SimdLevel::Avx2), "avx2");
    // The cap outlives this test, so it is raised to the top for whatever runs next in the
    // process. This has to precede GTEST_SKIP, which returns from the test at once.
    limitSimdLevel(SimdLevel::Avx512);
    if (!missingPaths().empty())
        GTEST_SKIP() << "this CPU has no " << missingPaths() << ": those kernels are untested here";
}

TEST_F(FastKernelTest, BothBuildsCarryTheirFastKernels) {
    // The addresses are compared, not the contents: a build pointing at the other's table would
    // compute its pictures with the wrong arithmetic.
    EXPECT_EQ(kernels16::build.fast, &kernels16::fastKernels);
    EXPECT_EQ(kernels32::build.fast, &kernels32::fastKernels);
}

}  // namespace
