// The fast row engine against the plain one through the whole generation
// driver: every run, the histogram, every drawn line and every beep must be
// the same, for both builds and both methods, over frames that escape fast,
// frames deep in the interior, deep zooms, far-out frames, several iteration
// limits, thread counts and the fallback without AVX2. An abort must leave
// exactly the rows the plain engine leaves, however far the workers got.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/compute_settings.h"
#include "app/generation.h"
#include "compute/engine/fast_engine.h"
#include "compute/fast_kernels.h"
#include "compute/frame_geometry.h"
#include "compute/kernels.h"
#include "compute/plain_engine.h"
#include "compute/row_engine.h"
#include "core/color_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "core/start_settings.h"
#include "pc/pc.h"
#include "tests/support/compute_support.h"
#include "tests/support/fake_backend.h"

namespace {

constexpr std::uint8_t kEscape = 27;

struct Picture {
    std::vector<DepthRun> runs;
    std::vector<std::int32_t> histogram;
    std::vector<HLineCall> drawn;
    int beeps = 0;
    bool valid = false;
    std::int16_t minDepth = 0;
};

struct Frame {
    const char* name;
    double centerX, centerY, frameLength;
};

// Frames where nearly everything escapes early, frames mostly inside the set,
// boundary zooms to the ends of each method's resolution, and frames far out.
const Frame kFrames[] = {
    {"start-up", kStartCenterX, kStartCenterY, kStartFrameLength},
    {"seahorse valley", -0.7435669, 0.1314023, 0.0000156},
    {"main cardioid", -0.15, 0.05, 0.6},
    {"period-2 bulb edge", -1.25, 0.2, 0.3},
    {"elephant valley", 0.2855, 0.0115, 0.002},
    {"Fixed28 resolution", -0.743643887, 0.131825904, 0.0000004},
    {"deep real zoom", -0.743643887037151, 0.131825904205330, 1e-11},
    {"far out", 9.5, -12.25, 6.0},
    {"huge", 1e300, -1e300, 1e301},
};

class FastEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBuild_ = currentBuild;
        savedEngine_ = engineSettings;
        savedDepth_ = maxDepth;
        backend_ = &installFakeBackend();
        setUpRunStore();
        videoMode = 4;
        screenRecord->videoMode = 4;  // no mode set: drawing goes to the recorder
        colorMask = 15;
        for (int d = 0; d < kHistogramSize; ++d) colorMap[d] = static_cast<std::uint8_t>(d % 253);
    }
    void TearDown() override {
        currentBuild = savedBuild_;
        engineSettings = savedEngine_;
        maxDepth = savedDepth_;
        limitSimdLevel(SimdLevel::Avx512);
        setUpRunStore();
    }

    // One generation of `frame` on a screen of width × height with the given engine.
    Picture generate(const Frame& frame, int width, int height, EngineSettings engine,
                     const std::vector<FakeBackend::KeyAtPoll>& keys = {}) {
        backend_ = &installFakeBackend();
        backend_->keysAtPolls(keys);
        std::vector<HLineCall>& calls = recordHLines(width, height);
        midX = static_cast<std::int16_t>(width / 2 - 1);
        midY = static_cast<std::int16_t>(height / 2 - 1);
        centerX = frame.centerX;
        centerY = frame.centerY;
        frameLength = frame.frameLength;
        engineSettings = engine;
        screenRecord->minDepth = 777;
        generatePicture();
        Picture p;
        p.runs = allRuns();
        for (int d = 0; d < kHistogramSize; ++d) p.histogram.push_back(histogramCount(d));
        p.drawn = calls;
        p.beeps = backend_->beeps;
        p.valid = pictureValid;
        p.minDepth = screenRecord->minDepth;
        return p;
    }

    void expectSamePictures(const Frame& frame, int width, int height, EngineSettings fast,
                            const std::vector<FakeBackend::KeyAtPoll>& keys = {}) {
        const Picture plain = generate(frame, width, height, {EngineKind::Plain, 1}, keys);
        const Picture quick = generate(frame, width, height, fast, keys);
        SCOPED_TRACE(testing::Message() << frame.name << ", " << width << " x " << height << ", build "
                                        << currentBuild->name << ", method " << int{computeMode} << ", maxDepth "
                                        << maxDepth << ", threads " << fast.threads);
        EXPECT_EQ(quick.valid, plain.valid);
        EXPECT_EQ(quick.beeps, plain.beeps);
        EXPECT_EQ(quick.minDepth, plain.minDepth);
        EXPECT_EQ(quick.histogram, plain.histogram);
        ASSERT_EQ(quick.runs.size(), plain.runs.size());
        for (std::size_t i = 0; i < plain.runs.size(); ++i) {
            ASSERT_TRUE(quick.runs[i].depth == plain.runs[i].depth && quick.runs[i].count == plain.runs[i].count)
                << "run " << i << ": fast " << quick.runs[i].depth << " x " << quick.runs[i].count << ", plain "
                << plain.runs[i].depth << " x " << plain.runs[i].count;
        }
        EXPECT_EQ(quick.drawn, plain.drawn);
    }

    FakeBackend* backend_ = nullptr;

private:
    const Build* savedBuild_ = nullptr;
    EngineSettings savedEngine_;
    std::int16_t savedDepth_ = 50;
};

const Build* const kBuilds[] = {&kernels16::build, &kernels32::build};

TEST_F(FastEngineTest, EveryFrameGivesThePlainPictureInBothBuildsAndMethods) {
    for (const Build* build : kBuilds) {
        currentBuild = build;
        for (const std::uint8_t method : {0, 1}) {
            computeMode = static_cast<ComputeMode>(method);
            for (const Frame& frame : kFrames) {
                for (const std::int16_t limit : {std::int16_t{1}, std::int16_t{9}, std::int16_t{250}}) {
                    maxDepth = limit;
                    expectSamePictures(frame, 96, 60, {EngineKind::Fast, 0});
                }
            }
        }
    }
}

// The deepest limit where most of the work is: interior points, which cycle
// detection must settle with exactly the plain depth 0, and boundary points
// that escape only after thousands of iterations.
TEST_F(FastEngineTest, InteriorHeavyFramesAtTheDeepestLimitGiveThePlainPicture) {
    maxDepth = 8191;
    const Frame deep[] = {kFrames[0], kFrames[2], kFrames[3], kFrames[5]};
    for (const Build* build : kBuilds) {
        currentBuild = build;
        for (const std::uint8_t method : {0, 1}) {
            computeMode = static_cast<ComputeMode>(method);
            for (const Frame& frame : deep) expectSamePictures(frame, 80, 50, {EngineKind::Fast, 0});
        }
    }
}

// The screens of the real modes, with one, a few and all worker threads, and
// with the fixed-point kernels forced down to each lower level.
TEST_F(FastEngineTest, FullScreensWithAnyThreadCountAndAnySimdLevelGiveThePlainPicture) {
    maxDepth = 120;
    const int screens[][2] = {{320, 200}, {640, 350}, {640, 480}};
    for (const std::uint8_t method : {0, 1}) {
        computeMode = static_cast<ComputeMode>(method);
        for (const auto& screen : screens) {
            for (const int threads : {1, 3, 0}) {
                currentBuild = &kernels32::build;
                expectSamePictures(kFrames[0], screen[0], screen[1], {EngineKind::Fast, threads});
            }
        }
    }
    computeMode = kIntegers;
    for (const SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Simd128, SimdLevel::Scalar}) {
        if (level > cpuSimdLevel()) continue;
        SCOPED_TRACE(simdLevelName(level));
        limitSimdLevel(level);
        ASSERT_EQ(activeSimdLevel(), level);
        for (const Build* build : kBuilds) {
            currentBuild = build;
            expectSamePictures(kFrames[0], 640, 480, {EngineKind::Fast, 0});
            expectSamePictures(kFrames[1], 160, 100, {EngineKind::Fast, 2});
        }
    }
    if (cpuSimdLevel() < SimdLevel::Avx512) {
        GTEST_SKIP() << "this CPU has no AVX-512" << (cpuSimdLevel() < SimdLevel::Avx2 ? " and no AVX2" : "")
                     << ": those kernels are untested here";
    }
}

// The workers run ahead of the driver, but an abort at the end of row r keeps
// just what the plain engine keeps: the real method rows 0 to r, drawn; the
// integer method rows 0 to r − 1 and row r without its last run, undrawn.
TEST_F(FastEngineTest, AnAbortLeavesExactlyThePlainEnginesRows) {
    maxDepth = 400;
    for (const Build* build : kBuilds) {
        currentBuild = build;
        for (const std::uint8_t method : {0, 1}) {
            computeMode = static_cast<ComputeMode>(method);
            for (const int poll : {1, 2, 11, 199, 200}) {
                for (const std::uint8_t key : {kEscape, std::uint8_t{'x'}, std::uint8_t{'X'}}) {
                    SCOPED_TRACE(testing::Message() << "abort at poll " << poll << " with " << int{key});
                    expectSamePictures(kFrames[0], 320, 200, {EngineKind::Fast, 0},
                                       {{poll / 2, 'a', 0}, {poll, key, 0}});
                }
            }
        }
    }
}

TEST_F(FastEngineTest, AGenerationAfterAnAbortStartsAfresh) {
    currentBuild = &kernels32::build;
    maxDepth = 300;
    for (const std::uint8_t method : {0, 1}) {
        computeMode = static_cast<ComputeMode>(method);
        const Picture aborted = generate(kFrames[2], 200, 120, {EngineKind::Fast, 0}, {{3, 'x', 0}});
        EXPECT_FALSE(aborted.valid);
        EXPECT_EQ(aborted.beeps, 1);
        // Another frame at once: no row of the aborted one may show up.
        expectSamePictures(kFrames[3], 200, 120, {EngineKind::Fast, 0});
        expectSamePictures(kFrames[0], 200, 120, {EngineKind::Fast, 0});
    }
}

// The engine on its own: rows are asked for in order and each is the plain
// kernel's at the depth limit the engine is given (the program's maxDepth
// stays as it is), also when a generation is stopped early and another
// starts, when stop() comes before any row, and for a build without fast kernels.
TEST_F(FastEngineTest, TheEngineHandsOutThePlainRowsAcrossStopsAndRestarts) {
    const Build withoutFast{"VORN32", "plain only", &kernels32::depthReal, &kernels32::depthFixed, nullptr};
    RowEngine& plain = plainRowEngine();
    FrameCoordinates frame;
    for (int round = 0; round < 6; ++round) {
        const bool fixedPoint = round % 2 == 1;
        const Build& build = round >= 4 ? withoutFast : (round < 2 ? kernels16::build : kernels32::build);
        const auto depthLimit = static_cast<std::int16_t>(100 + 700 * round);
        RowEngine& fast = fastRowEngine(round + 1);
        const Frame& f = kFrames[round % 4];
        accumulateCoordinates(frameGeometry(f.centerX, f.centerY, f.frameLength, 200, 150), fixedPoint, 200, 150,
                              frame);
        fast.start(frame, build, depthLimit);
        fast.stop();  // before any row
        fast.start(frame, build, depthLimit);
        plain.start(frame, build, depthLimit);
        const int rowsTaken = round % 3 == 0 ? 150 : 37;
        for (int r = 0; r < rowsTaken; ++r) {
            const std::uint16_t* want = plain.row(r);
            const std::vector<std::uint16_t> expected(want, want + 200);
            const std::uint16_t* got = fast.row(r);
            ASSERT_EQ(std::vector<std::uint16_t>(got, got + 200), expected) << "round " << round << ", row " << r;
        }
        plain.stop();
        fast.stop();
    }
}

// The vector kernels' lanes run on into the next rows a worker takes: rows of
// fewer points than lanes, of no points, and a frame's last rows, at every
// level the CPU offers, deep enough that rows finish out of order.
TEST_F(FastEngineTest, LanesThatRunOnIntoTheNextRowsGiveThePlainRows) {
    RowEngine& plain = plainRowEngine();
    FrameCoordinates frame;
    const SimdLevel saved = activeSimdLevel();
    for (const SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Simd128, SimdLevel::Scalar}) {
        if (level > cpuSimdLevel()) continue;
        limitSimdLevel(level);
        for (const Build* build : kBuilds) {
            for (const int columns : {0, 1, 5, 13, 64, 203}) {
                for (const int threads : {1, 4}) {
                    const int rows = 37;
                    const Frame& f = kFrames[columns % 2 == 0 ? 0 : 3];
                    accumulateCoordinates(
                        frameGeometry(f.centerX, f.centerY, f.frameLength, std::max(columns, 1), rows), true, columns,
                        rows, frame);
                    RowEngine& fast = fastRowEngine(threads);
                    fast.start(frame, *build, 8191);
                    plain.start(frame, *build, 8191);
                    for (int r = 0; r < rows; ++r) {
                        const std::uint16_t* want = plain.row(r);
                        const std::vector<std::uint16_t> expected(want, want + columns);
                        const std::uint16_t* got = fast.row(r);
                        ASSERT_EQ(std::vector<std::uint16_t>(got, got + columns), expected)
                            << simdLevelName(level) << ", " << build->name << ", " << columns << " columns, " << threads
                            << " threads, row " << r;
                    }
                    plain.stop();
                    fast.stop();
                }
            }
        }
    }
    limitSimdLevel(saved);
}

}  // namespace
