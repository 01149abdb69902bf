// Every pixel of small deep pictures, from 1e-14 to below 1e-5000, computed
// by the deep engine in each of its modes, against the pixel iterated
// directly in MPFR at the picture's precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "deep/deep_engine.h"
#include "deep/mpfr_depth.h"

namespace {

// Both exactness tests that loop over cases() read the name only for messages; the location is
// what the engine and MPFR compute from.
struct Case {
    const char* name;
    DeepLocation location;
};

// On the sanitizers' builds the deepest pictures shrink to a few pixels.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kShrink = 4;
#else
// Divides the width and height of the first three pictures, so 48 by 32 pixels becomes 12 by 8
// when it is 4; the last two keep their fixed sizes.
constexpr int kShrink = 1;
#endif

// The centre is kept as decimal text because a double carries about 17 significant digits, too few
// to place a picture 1e-30 in size.
const char* const kSeahorseRe = "-0.743643887037158704752191506114774";
const char* const kSeahorseIm = "0.131825904205311970493132056385139";

// The sizes step through the range of a double: 1e-300 still fits one though its square does not,
// and 2.5e-1000 and 7e-5001 fit none.
std::vector<Case> cases() {
    return {
        {"seahorse_3e-14", {kSeahorseRe, kSeahorseIm, "3e-14", 8191, 48 / kShrink, 32 / kShrink}},
        {"seahorse_1e-30", {kSeahorseRe, kSeahorseIm, "1e-30", 100000, 32 / kShrink, 24 / kShrink}},
        {"spiral_1e-300", {"1.2e-302", "1.0", "1e-300", 5000, 16 / kShrink, 12 / kShrink}},
        {"spiral_1e-1000", {"-3.1e-1003", "1", "2.5e-1000", 10000, 8, 6}},
        // i + 1.7e-5001 i: 5000 zeros after the point.
        {"spiral_1e-5001", {"0", "1." + std::string(5000, '0') + "17", "7e-5001", 40000, 3, 2}},
    };
}

// Computes the expected depths row by row, so pixel (i, j) is at j * width + i, the index the
// tests use to look it up.
std::vector<std::uint32_t> mpfrDepths(const DeepLocation& l) {
    const long precision = referencePrecision(l);
    const FloatExp step = frameStep(l);
    std::vector<std::uint32_t> depths(static_cast<std::size_t>(l.width) * l.height);
    // Each increment hands out one pixel index, so no two threads write the same element and the
    // vector needs no lock.
    std::atomic<int> next{0};
    const auto work = [&] {
        // With a width of 48, p = 50 is column 2 of row 1.
        for (int p = next++; p < static_cast<int>(depths.size()); p = next++)
            depths[static_cast<std::size_t>(p)] = mpfrPixelDepth(l, step, p % l.width, p / l.width, precision);
    };
    std::vector<std::thread> threads;
    // hardware_concurrency() may return 0 when the count is unknown; the outer max still starts
    // one thread.
    const unsigned count = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
    // The threads hold references to this function's locals, so all must finish before it returns.
    for (auto& t : threads) t.join();
    return depths;
}

TEST(DeepExactness, EveryModeGivesTheDepthsOfMpfr) {
    for (const Case& c : cases()) {
        const DeepLocation& l = c.location;
        // Computed once per picture, since the MPFR depths do not depend on the engine's choice.
        const std::vector<std::uint32_t> expected = mpfrDepths(l);
        std::vector<DeepEngineChoice> choices;
        for (const bool bla : {true, false}) {
            for (const DeepArithmetic a : {DeepArithmetic::Double, DeepArithmetic::Extended, DeepArithmetic::Mixed}) {
                // Where doubles hold, a picture is tried in eight choices, four for each value of
                // bla; otherwise in four.
                if (a == DeepArithmetic::Double && !doubleArithmeticHolds(deepFrame(l))) continue;
                choices.push_back({false, a, bla, true});
                // The series starts only pixels of the doubles.
                if (a == DeepArithmetic::Double) choices.push_back({false, a, bla, false});
            }
        }
        for (const DeepEngineChoice& choice : choices) {
            // A new engine for each choice, so nothing prepared for one mode can reach the next.
            DeepEngine engine;
            std::string error;
            ASSERT_TRUE(engine.prepare(l, choice, std::int64_t{1} << 32, nullptr, error)) << error;
            int differ = 0, fragileCount = 0;
            for (int j = 0; j < l.height; ++j) {
                for (int i = 0; i < l.width; ++i) {
                    bool fragile = false;
                    const std::uint32_t depth = deepPixelDepth(engine.kernel(), i, j, fragile);
                    const std::uint32_t want = expected[static_cast<std::size_t>(j) * l.width + i];
                    if (fragile) {
                        ++fragileCount;
                        continue;
                    }
                    // Every difference is counted, but only the first five are printed; the order
                    // of the && matters, as equal pixels must not be counted.
                    if (depth != want && ++differ <= 5)
                        ADD_FAILURE() << c.name << " arithmetic " << static_cast<int>(choice.arithmetic) << " bla "
                                      << choice.bla << " series " << choice.series << " pixel (" << i << ", " << j
                                      << "): " << depth << ", MPFR " << want;
                }
            }
            // Fragile pixels were left out of the comparison, so the limit below keeps them under
            // a tenth: at most 153 of 1536 pixels, and none at all in the 3 by 2 picture.
            EXPECT_EQ(differ, 0) << c.name;
            // The fragile pixels are those the renderer computes again in MPFR.
            EXPECT_LT(fragileCount * 10, l.width * l.height) << c.name;
        }
        // The range is printed, not checked; it shows whether a picture has varied depths or is
        // nearly uniform.
        std::uint32_t least = UINT32_MAX, most = 0;
        for (const std::uint32_t d : expected) {
            least = std::min(least, d);
            most = std::max(most, d);
        }
        std::printf("%s: depths %u to %u\n", c.name, least, most);
    }
}

TEST(DeepExactness, AFlightsFramesAboutOtherCentresUseOneReference) {
    // The reference beside i at 1e-40; frames about other centres, as a flight
    // from a picture's frame passes them.
    const DeepLocation destination{"0", "1", "1e-40", 4000, 16, 12};
    // One engine serves all the frames: prepare runs once for the destination, and after that only
    // setFrame is called.
    DeepEngine engine;
    std::string error;
    ASSERT_TRUE(engine.prepare(destination, {}, std::int64_t{1} << 30, nullptr, error)) << error;
    const DeepLocation frames[] = {
        {"-0.75", "0.1", "0.5", 4000, 16, 12},
        {"-0.3125", "0.8125", "1e-3", 4000, 16, 12},
        {"0.0000000000000001", "1.0000000000000002", "3e-15", 4000, 16, 12},
    };
    for (const DeepLocation& frame : frames) {
        engine.setFrame(frame);
        // MPFR starts from the frame's own centre and precision, so it shares nothing with the
        // destination's reference.
        const std::vector<std::uint32_t> expected = mpfrDepths(frame);
        for (int j = 0; j < frame.height; ++j) {
            for (int i = 0; i < frame.width; ++i) {
                bool fragile = false;
                const std::uint32_t depth = deepPixelDepth(engine.kernel(), i, j, fragile);
                if (fragile) continue;
                EXPECT_EQ(depth, expected[static_cast<std::size_t>(j) * frame.width + i])
                    << frame.length << " (" << i << ", " << j << ")";
            }
        }
    }
}

TEST(DeepExactness, RowsAreTheSameInEveryVectorWidth) {
    // Both widths run on the same machine, so the test is skipped where eight lanes are not
    // available.
    if (deepLanes() < 8) GTEST_SKIP() << "no AVX-512 here";
    for (const Case& c : cases()) {
        const DeepLocation& l = c.location;
        // All four pairs of bla and series are run, with doubles only; the two widths are compared
        // with each other, not with MPFR.
        for (const auto& [bla, series] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
            DeepEngine engine;
            std::string error;
            ASSERT_TRUE(
                engine.prepare(l, {true, DeepArithmetic::Double, bla, series}, std::int64_t{1} << 32, nullptr, error));
            std::vector<std::uint32_t> one(static_cast<std::size_t>(l.width)), eight(one.size());
            std::vector<std::uint8_t> fragileOne(one.size()), fragileEight(one.size());
            for (int j = 0; j < l.height; ++j) {
                deepRowDepths(engine.kernel(), j, one.data(), fragileOne.data(), 1);
                deepRowDepths(engine.kernel(), j, eight.data(), fragileEight.data(), 8);
                // The whole row must match, fragile pixels included, and so must the flags.
                EXPECT_EQ(one, eight) << c.name << " row " << j;
                EXPECT_EQ(fragileOne, fragileEight) << c.name << " row " << j;
            }
        }
    }
}

}  // namespace
