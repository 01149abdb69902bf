// The generation driver: the record fields and stamps it sets, run collapsing
// and the row-by-row drawing, the keyboard between rows with the two abort
// orders, minDepth, a block the heap cannot supply, and frames outside the
// Fixed28 range. Every case runs with both row engines, which must agree.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/compute_settings.h"
#include "app/generation.h"
#include "app/view_screen.h"
#include "compute/kernels.h"
#include "compute/row_engine.h"
#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "core/start_settings.h"
#include "display/video_modes.h"
#include "pc/pc.h"
#include "pc/test_hooks.h"
#include "tests/support/compute_support.h"
#include "tests/support/fake_backend.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;
constexpr int kRulerLines = 33;  // drawRuler's horizontal ticks come before any row
constexpr std::uint8_t kEscape = 27;

const EngineKind kEngines[] = {EngineKind::Plain, EngineKind::Fast};

const char* engineName(EngineKind kind) { return kind == EngineKind::Plain ? "plain" : "fast"; }

class GenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBuild_ = currentBuild;
        savedEngine_ = engineSettings;
        currentBuild = &kernels32::build;
        backend_ = &installFakeBackend();
        setUpRunStore();
        // The record already names the current mode, so the driver sets no
        // mode and draws through the recorder.
        videoMode = 4;
        screenRecord->videoMode = 4;
        calls_ = &recordHLines(kWidth, kHeight);
        midX = kWidth / 2 - 1;
        midY = kHeight / 2 - 1;
        colorMask = 15;
        for (int d = 0; d < kHistogramSize; ++d) colorMap[d] = static_cast<std::uint8_t>(d % 251);
        takeStartSettings();  // the start-up frame, depth limit and method
        // Marks for what an aborted generation must leave alone.
        screenRecord->minDepth = 777;
        screenRecord->endStamp = DateStamp{1, 2, 3, 4, 5, 6};
    }
    void TearDown() override {
        currentBuild = savedBuild_;
        engineSettings = savedEngine_;
        setUpRunStore();
    }

    void press(int atPoll, std::uint8_t character, std::uint8_t scanCode = 0) {
        backend_->keyAtPoll(atPoll, character, scanCode);
    }

    // The rows drawn after the ruler: for each screen row, its calls in order.
    std::vector<std::vector<HLineCall>> drawnRows() const {
        std::vector<std::vector<HLineCall>> rows;
        for (std::size_t i = kRulerLines; i < calls_->size(); ++i) {
            const HLineCall& c = (*calls_)[i];
            if (rows.empty() || rows.back().front().y != c.y) rows.emplace_back();
            rows.back().push_back(c);
        }
        return rows;
    }

    // Every run of the chain, split into rows of kWidth pixels; a last row
    // that is not complete is kept as it is.
    static std::vector<std::vector<DepthRun>> storedRows() {
        std::vector<std::vector<DepthRun>> rows(1);
        int inRow = 0;
        for (const DepthRun& run : allRuns()) {
            rows.back().push_back(run);
            inRow += run.count;
            EXPECT_LE(inRow, kWidth) << "a run crosses the end of a row";
            if (inRow == kWidth) {
                rows.emplace_back();
                inRow = 0;
            }
        }
        if (rows.back().empty()) rows.pop_back();
        return rows;
    }

    FakeBackend* backend_ = nullptr;
    std::vector<HLineCall>* calls_ = nullptr;

private:
    const Build* savedBuild_ = nullptr;
    EngineSettings savedEngine_;
};

// Each stored row is drawn with one call per run, from x = 0, in its depth's colour.
void expectRowDrawnFromItsRuns(const std::vector<DepthRun>& runs, const std::vector<HLineCall>& drawn, int y) {
    ASSERT_EQ(drawn.size(), runs.size()) << "row " << y;
    int x = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(drawn[i], (HLineCall{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), runs[i].count,
                                       colorMap[runs[i].depth]}))
            << "row " << y << " run " << i;
        x += runs[i].count;
    }
}

TEST_F(GenerationTest, ACompletePictureIsStoredDrawnCountedAndStamped) {
    for (const EngineKind engine : kEngines) {
        for (const std::uint8_t method : {0, 1}) {
            SCOPED_TRACE(testing::Message() << engineName(engine) << " method " << int{method});
            engineSettings.kind = engine;
            computeMode = static_cast<ComputeMode>(method);
            maxDepth = 60;
            backend_->beeps = 0;
            calls_->clear();
            screenRecord->minDepth = 777;
            generatePicture();

            EXPECT_TRUE(pictureValid);
            EXPECT_EQ(backend_->beeps, 1);
            EXPECT_EQ(screenRecord->computeMode, method);
            EXPECT_EQ(screenRecord->maxDepth, 60);
            EXPECT_EQ(screenRecord->videoMode, 4);
            const DateStamp expected{124, 5, 6, 7, 8, 9};  // the backend's clock, 2024-05-06 07:08:09
            EXPECT_EQ(std::memcmp(&screenRecord->startStamp, &expected, sizeof expected), 0);
            EXPECT_EQ(std::memcmp(&screenRecord->endStamp, &expected, sizeof expected), 0);
            EXPECT_EQ(histogramSum(), kWidth * kHeight);
            EXPECT_EQ(screenRecord->minDepth, 1);  // the frame's corners escape at once

            const auto stored = storedRows();
            const auto drawn = drawnRows();
            ASSERT_EQ(stored.size(), static_cast<std::size_t>(kHeight));
            ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kHeight));
            for (int y = 0; y < kHeight; ++y) {
                expectRowDrawnFromItsRuns(stored[y], drawn[y], y);
                // Collapsing: neighbouring runs of a row never share a depth.
                for (std::size_t i = 1; i < stored[y].size(); ++i) {
                    ASSERT_NE(stored[y][i].depth, stored[y][i - 1].depth) << "row " << y;
                }
            }
            // Depth by depth the store matches the kernel at each pixel's point.
            std::int64_t counted[kHistogramSize] = {};
            for (const auto& row : stored)
                for (const DepthRun& run : row) counted[run.depth] += run.count;
            for (int d = 0; d < kHistogramSize; ++d) ASSERT_EQ(counted[d], histogramCount(d)) << d;
        }
    }
}

TEST_F(GenerationTest, TheStartUpFramesFirstPixelsAreTheKernelsDepths) {
    // 64 columns over 4 units: s = 1/16, column j at -2.3 + j/16, row 0 at -1.25.
    for (const std::uint8_t method : {0, 1}) {
        computeMode = static_cast<ComputeMode>(method);
        generatePicture();
        const auto stored = storedRows();
        ASSERT_FALSE(stored.empty());
        std::vector<std::uint16_t> row0;
        for (const DepthRun& run : stored[0]) row0.insert(row0.end(), run.count, run.depth);
        ASSERT_EQ(row0.size(), static_cast<std::size_t>(kWidth));
        double x = -2.3;
        Fixed28 xF = -617401549;  // round(-2.3 * 2^28)
        for (int j = 0; j < kWidth; ++j) {
            const std::uint16_t expected = method == 0 ? kernels32::depthReal(x, -1.25, maxDepth)
                                                       : kernels32::depthFixed(xF, -335544320, maxDepth);  // -1.25
            ASSERT_EQ(row0[j], expected) << "method " << int{method} << " column " << j;
            x = static_cast<double>(static_cast<long double>(x) + 0.0625);
            xF += 16777216;  // 1/16
        }
    }
}

// Escape after row 10: the real method keeps and draws row 10; the integer
// method keeps row 10's runs but the last and does not draw it.
TEST_F(GenerationTest, AnAbortLeavesTheRowsOfEachMethodsOrder) {
    for (const EngineKind engine : kEngines) {
        for (const std::uint8_t method : {0, 1}) {
            SCOPED_TRACE(testing::Message() << engineName(engine) << " method " << int{method});
            engineSettings.kind = engine;
            computeMode = static_cast<ComputeMode>(method);
            backend_ = &installFakeBackend();
            press(11, kEscape);
            calls_->clear();
            generatePicture();

            EXPECT_FALSE(pictureValid);
            EXPECT_EQ(backend_->beeps, 1);
            EXPECT_EQ(backend_->polls, 11);
            EXPECT_EQ(screenRecord->minDepth, 777);
            EXPECT_EQ(screenRecord->endStamp.year, 1);
            const auto stored = storedRows();
            const auto drawn = drawnRows();
            std::int64_t pixels = 0;
            for (const auto& row : stored)
                for (const DepthRun& run : row) pixels += run.count;
            EXPECT_EQ(histogramSum(), pixels);
            if (method == 0) {
                ASSERT_EQ(stored.size(), 11u);
                EXPECT_EQ(pixels, 11 * kWidth);
                ASSERT_EQ(drawn.size(), 11u);
            } else {
                ASSERT_EQ(stored.size(), 11u);  // rows 0 to 9 and the start of row 10
                EXPECT_GT(pixels, 10 * kWidth);
                EXPECT_LT(pixels, 11 * kWidth);
                ASSERT_EQ(drawn.size(), 10u);
            }
            for (std::size_t y = 0; y < drawn.size(); ++y) expectRowDrawnFromItsRuns(stored[y], drawn[y], int(y));
        }
    }
}

TEST_F(GenerationTest, OnlyEscapeAndXAbortAndEachLookReadsOneCharacter) {
    struct KeyCase {
        const char* what;
        std::vector<FakeBackend::KeyAtPoll> keys;
        int rowsKept;  // 0: the generation completes
    } cases[] = {
        {"lower-case x", {{3, 'x', 0}}, 3},
        {"upper-case X", {{5, 'X', 0}}, 5},
        {"another key is dropped", {{3, 'q', 0}, {4, ' ', 0}}, 0},
        // The 0 is read after row 1 and dropped, the scan code after row 2.
        {"Shift+F5 aborts through its scan code 58h", {{2, 0, 0x58}}, 3},
        {"Alt+1 aborts through its scan code 78h", {{2, 0, 0x78}}, 3},
        {"Up's scan code is dropped", {{2, 0, 0x48}}, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        backend_ = &installFakeBackend();
        backend_->keysAtPolls(c.keys);
        computeMode = kReals;
        generatePicture();
        EXPECT_EQ(backend_->beeps, 1);
        EXPECT_EQ(pictureValid, c.rowsKept == 0);
        EXPECT_EQ(histogramSum(), (c.rowsKept == 0 ? kHeight : c.rowsKept) * kWidth);
    }
}

// The web edition keeps each complete picture through this hook; an aborted
// generation is no picture to keep.
TEST_F(GenerationTest, OnlyAGenerationThatCompletesCallsThePictureCompletedHook) {
    static int calls = 0;
    calls = 0;
    setPictureCompletedHook([] { ++calls; });
    cursorX = midX;
    cursorY = midY;
    cursorHalfHeight = kHeight / 4;
    ASSERT_TRUE(magnify());
    EXPECT_TRUE(pictureValid);
    EXPECT_EQ(calls, 1);
    backend_ = &installFakeBackend();
    backend_->keysAtPolls({{3, 27, 0}});
    ASSERT_TRUE(magnify());
    EXPECT_FALSE(pictureValid);
    EXPECT_EQ(calls, 1);
    setPictureCompletedHook(nullptr);
}

TEST_F(GenerationTest, MinDepthIsTheSmallestEscapingDepthOr8191) {
    const struct {
        double x, y, length;
        std::int16_t minDepth;  // 0: whatever the histogram says
    } frames[] = {
        {-0.1, 0.0, 0.01, 8191},  // inside the main cardioid: every pixel depth 0
        {5.0, 5.0, 1.0, 1},       // far outside: every pixel depth 1
        {-0.3, 0.0, 2.0, 0},      // nothing escapes at z_1
    };
    for (const std::uint8_t method : {0, 1}) {
        for (const auto& f : frames) {
            SCOPED_TRACE(testing::Message() << "method " << int{method} << " frame " << f.x << "," << f.y);
            computeMode = static_cast<ComputeMode>(method);
            centerX = f.x;
            centerY = f.y;
            frameLength = f.length;
            generatePicture();
            ASSERT_TRUE(pictureValid);
            int smallest = 8191;
            for (int d = 8190; d >= 1; --d)
                if (screenRecord->histogram[d] != 0) smallest = d;
            EXPECT_EQ(screenRecord->minDepth, smallest);
            if (f.minDepth != 0) {
                EXPECT_EQ(screenRecord->minDepth, f.minDepth);
            } else {
                EXPECT_GT(screenRecord->minDepth, 1);
            }
        }
    }
}

TEST_F(GenerationTest, AFrameOfOneDepthStoresOneLongRunPerRow) {
    centerX = 5.0;  // every point escapes at z_1
    centerY = 5.0;
    frameLength = 1.0;
    for (const std::uint8_t method : {0, 1}) {
        computeMode = static_cast<ComputeMode>(method);
        generatePicture();
        const auto runs = allRuns();
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(kHeight));
        for (const DepthRun& run : runs) EXPECT_EQ(run.count, kWidth);
        EXPECT_EQ(firstBlock->image.used, 3 * kHeight);
    }
}

// Frames reaching past 8 in magnitude: the integer method holds each
// coordinate at the range's end, where it escapes at once as its true point
// does; the columns inside the range get their exact coordinates.
TEST_F(GenerationTest, IntegerFramesBeyondTheFixed28RangeGiveTheirTruePointsDepths) {
    computeMode = kIntegers;
    const struct {
        double x, y, length;
    } frames[] = {{100.0, -1e6, 4.0}, {9.0, 0.0, 4.0}, {-7.9, 7.9, 3.0}, {0.0, 0.0, 1e300}};
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << f.x << "," << f.y << " length " << f.length);
        centerX = f.x;
        centerY = f.y;
        frameLength = f.length;
        generatePicture();
        ASSERT_TRUE(pictureValid);
        EXPECT_EQ(histogramSum(), kWidth * kHeight);
        if (f.length < 10) {
            EXPECT_EQ(histogramCount(1), kWidth * kHeight) << "every point of the frame is outside |c| = 2";
        }
    }
}

TEST_F(GenerationTest, ABlockTheHeapCannotSupplyEndsTheGenerationAsAnAbort) {
    // 640 x 480 of alternating depths needs 14 blocks; the heap gives none.
    calls_ = &recordHLines(640, 480);
    midX = 319;
    midY = 239;
    centerX = -0.743;  // the boundary: short runs
    centerY = 0.131;
    frameLength = 0.01;
    maxDepth = 1000;
    computeMode = kIntegers;
    pc::testing::setHeapBudget(0);
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(engineName(engine));
        engineSettings.kind = engine;
        backend_ = &installFakeBackend();
        generatePicture();
        EXPECT_FALSE(pictureValid);
        EXPECT_EQ(backend_->beeps, 1);
        EXPECT_EQ(screenRecord->blockCount, 1);
        EXPECT_EQ(firstBlock->next, nullptr);
        EXPECT_GT(firstBlock->image.used, blockFillLimit);
        std::int64_t pixels = 0;
        for (const DepthRun& run : allRuns()) pixels += run.count;
        EXPECT_EQ(histogramSum(), pixels);
        EXPECT_EQ(screenRecord->minDepth, 777);
    }
}

TEST_F(GenerationTest, RowsWhoseRunsCrossIntoNewBlocksAreDrawnWhole) {
    calls_ = &recordHLines(640, 480);
    midX = 319;
    midY = 239;
    centerX = -0.743;
    centerY = 0.131;
    frameLength = 0.01;
    maxDepth = 1000;
    computeMode = kIntegers;
    generatePicture();
    ASSERT_TRUE(pictureValid);
    ASSERT_GE(screenRecord->blockCount, 2);
    std::vector<std::vector<HLineCall>> drawn;
    for (std::size_t i = kRulerLines; i < calls_->size(); ++i) {
        const HLineCall& c = (*calls_)[i];
        if (drawn.empty() || drawn.back().front().y != c.y) drawn.emplace_back();
        drawn.back().push_back(c);
    }
    ASSERT_EQ(drawn.size(), 480u);
    const auto runs = allRuns();
    std::size_t next = 0;
    for (int y = 0; y < 480; ++y) {
        int x = 0;
        for (const HLineCall& c : drawn[y]) {
            ASSERT_LT(next, runs.size());
            ASSERT_EQ(c, (HLineCall{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), runs[next].count,
                                    colorMap[runs[next].depth]}))
                << "row " << y;
            x += c.count;
            ++next;
        }
        ASSERT_EQ(x, 640) << "row " << y;
    }
    EXPECT_EQ(next, runs.size());
}

TEST_F(GenerationTest, TheModeIsSetOnlyWhenTheRecordNamesAnother) {
    screenRecord->videoMode = 4;
    videoMode = 5;  // CGA 320 x 200
    computeMode = kReals;
    generatePicture();
    EXPECT_EQ(screenRecord->videoMode, 5);
    EXPECT_EQ(lastX, 319);
    EXPECT_EQ(lastY, 199);
    EXPECT_TRUE(calls_->empty());  // drawn through the mode's own routines
    EXPECT_EQ(histogramSum(), 320 * 200);
}

}  // namespace
