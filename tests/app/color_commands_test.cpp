// The VIEW screen's colour commands: restoring the saved colours, rotating
// the palette, the colour bars and the cyclic and statistical assignments.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "app/color_assignment.h"
#include "app/color_commands.h"
#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/random.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "display/palette.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "pc/backend.h"
#include "pc/frame_renderer.h"
#include "pc/pc.h"
#include "pc/test_hooks.h"
#include "tests/support/fake_backend.h"
#include "tests/support/screen_pixels.h"

namespace {

// Retraces of the adapter's 70 Hz clock that fit into a span of virtual time.
double retraces(std::uint64_t micros) { return static_cast<double>(micros) * 70.0 / 1e6; }

using Palette = std::array<std::uint8_t, 256 * 3>;
using ColorMap = std::array<std::uint8_t, kHistogramSize>;

Palette livePalette() {
    Palette p;
    std::memcpy(p.data(), palette, p.size());
    return p;
}
ColorMap liveColorMap() {
    ColorMap m;
    std::memcpy(m.data(), colorMap, m.size());
    return m;
}

// Depth of pixel (x, y) in the test picture: bands of 16 columns, shifted by
// the row, over depths 0 to 63.
std::uint16_t pictureDepth(int x, int y) { return static_cast<std::uint16_t>((x / 16 + y) % 64); }

// What the screen holds when the test picture is drawn through `map`.
std::vector<std::uint8_t> expectedPicture(const ColorMap& map) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y <= lastY; ++y) {
        for (int x = 0; x <= lastX; ++x) out.push_back(static_cast<std::uint8_t>(map[pictureDepth(x, y)] & colorMask));
    }
    return out;
}

std::vector<std::uint8_t> shownRgb() {
    pc::RgbImage image;
    pc::renderFrame(pc::adapter(), true, image);
    return image.rgb;
}

// Every palette byte different from its neighbours' and within 0 to 63.
void markerPalette() {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i][c] = static_cast<std::uint8_t>((i * 5 + c * 21 + 1) & 63);
}

class ColorCommands : public ::testing::Test {
protected:
    FakeBackend& backend = installFakeBackend();

    void SetUp() override {
        // The start-up's two buffers, once for the whole binary.
        static ScreenRecord* record = new ScreenRecord{};
        static DataBlock* first = allocateBlock();
        screenRecord = record;
        firstBlock = first;
    }

    // A mode, the test picture in the run store with its histogram and the
    // identity colour map, drawn.
    void enterMode(std::uint8_t mode) {
        videoMode = mode;
        setVideoMode(mode);
        resetRunStore();
        for (int y = 0; y <= lastY; ++y) {
            for (int x = 0; x <= lastX; x += 16) appendRun(pictureDepth(x, y), 16);
        }
        screenRecord->minDepth = 0;
        maxDepth = 63;
        for (int d = 0; d < kHistogramSize; ++d) colorMap[d] = static_cast<std::uint8_t>(d & colorMask);
        redrawPicture();
    }

    // The colour map filled with a marker so that untouched entries show.
    static void markColorMap(std::uint8_t marker) { std::memset(colorMap, marker, sizeof colorMap); }

    static void setHistogram(const std::vector<std::pair<int, std::int32_t>>& counts) {
        std::memset(screenRecord->histogram, 0, sizeof screenRecord->histogram);
        for (const auto& [depth, count] : counts) screenRecord->histogram[depth] = count;
    }
};

// ---- cyclic assignment ("X") ----

TEST_F(ColorCommands, CyclicAssignmentStartsAtMinDepthAndRepeatsEveryColour) {
    struct Case {
        std::uint8_t mode;
        std::int16_t minDepth, maxDepth;
        std::vector<std::pair<int, int>> depthColour;  // -1: the marker kept
    };
    const Case cases[] = {
        {4, 3, 50, {{0, -1}, {2, -1}, {3, 0}, {4, 1}, {18, 15}, {19, 0}, {50, 15}, {51, -1}}},
        {1, 3, 300, {{2, -1}, {3, 0}, {258, 255}, {259, 0}, {300, 41}, {301, -1}}},
        {6, 1, 5, {{0, -1}, {1, 0}, {2, 1}, {3, 0}, {5, 0}, {6, -1}}},
        {5, 40, 30, {{30, -1}, {35, -1}, {40, -1}}},  // minDepth above maxDepth: nothing
    };
    for (const Case& c : cases) {
        enterMode(c.mode);
        cursorShown = cursorDrawn = true;
        screenRecord->minDepth = c.minDepth;
        maxDepth = c.maxDepth;
        markColorMap(0xAA);
        assignColorsCyclic();
        for (const auto& [depth, colour] : c.depthColour) {
            EXPECT_EQ(colorMap[depth], colour < 0 ? 0xAA : colour) << "mode " << int(c.mode) << " depth " << depth;
        }
        EXPECT_EQ(screenPixels(), expectedPicture(liveColorMap())) << "redrawn, mode " << int(c.mode);
        EXPECT_FALSE(cursorShown);
        EXPECT_FALSE(cursorDrawn);
    }
}

// ---- statistical assignment ("E") ----

TEST_F(ColorCommands, StatisticalThresholdUsesLastXTimesLastY) {
    struct Case {
        std::uint8_t mode;
        double r;
        float threshold;
    };
    const Case cases[] = {
        {1, 1.0, 639.0f * 479.0f / 256.0f},  // 640 x 480 x 256
        {4, 0.5, static_cast<float>(0.5 * 639 * 349 / 16)},
        {5, 1.0, 15870.25f},  // 319 * 199 / 4
        {6, 0.25, static_cast<float>(0.25 * 639 * 199 / 2)},
        {2, 0.0, 0.0f},
    };
    for (const Case& c : cases) {
        setVideoMode(c.mode);
        EXPECT_EQ(statisticalThreshold(c.r), c.threshold) << "mode " << int(c.mode);
    }
}

TEST_F(ColorCommands, StatisticalWalkFromTheDeepestDepth) {
    struct Case {
        const char* name;
        std::uint8_t mode;
        std::int16_t minDepth, maxDepth;
        float threshold;
        std::vector<std::pair<int, std::int32_t>> histogram;
        std::vector<std::pair<int, int>> depthColour;  // -1: the marker kept
    };
    const Case cases[] = {
        {"threshold 0: no colour takes a depth",
         5,
         2,
         10,
         0.0f,
         {{10, 5000}, {2, 100}},
         {{0, 0}, {1, 0}, {2, 0}, {10, 0}, {11, -1}}},
        {"bands of the given histogram",
         5,
         2,
         10,
         7935.125f,
         {{10, 5000}, {9, 4000}, {8, 3000}, {7, 2000}, {6, 1000}, {5, 500}, {4, 300}, {3, 200}, {2, 100}},
         {{11, -1}, {10, 1}, {9, 1}, {8, 2}, {5, 2}, {2, 2}, {1, 0}, {0, 0}}},
        {"depths without pixels keep their place; colours run out first",
         6,
         1,
         8,
         10.0f,
         {{8, 10}, {6, 4}, {5, 7}, {3, 50}},
         {{8, 1}, {7, 2}, {6, 2}, {5, 2}, {4, 0}, {3, 0}, {0, 0}}},
        {"colour 256 is stored as 0; a walk that ends at depth 0 leaves it",
         1,
         1,
         256,
         1.0f,
         {},  // every count 1, filled below
         {{256, 1}, {255, 2}, {2, 255}, {1, 0}, {0, -1}, {257, -1}}},
        {"the sum is single precision: 2^24 + 1 stays 2^24",
         4,
         1,
         5,
         16777218.0f,
         {{5, 16777216}, {4, 1}, {3, 1}, {2, 1}, {1, 1}},
         {{5, 1}, {4, 1}, {1, 1}, {0, -1}}},
    };
    for (const Case& c : cases) {
        setVideoMode(c.mode);
        screenRecord->minDepth = c.minDepth;
        maxDepth = c.maxDepth;
        setHistogram(c.histogram);
        if (c.histogram.empty()) {
            for (int d = 0; d <= c.maxDepth; ++d) screenRecord->histogram[d] = 1;
        }
        markColorMap(0xAA);
        assignColorsByThreshold(c.threshold);
        for (const auto& [depth, colour] : c.depthColour) {
            EXPECT_EQ(colorMap[depth], colour < 0 ? 0xAA : colour) << c.name << ", depth " << depth;
        }
    }
}

TEST_F(ColorCommands, StatisticalAssignmentRedrawsAndLeavesTheRecordAlone) {
    enterMode(2);
    screenRecord->minDepth = 1;
    std::memset(screenRecord->colorMap, 0x55, sizeof screenRecord->colorMap);
    seedRandom(12345);
    assignColorsStatistical();
    // The same draw of r gives the same walk without the redraw.
    const ColorMap assigned = liveColorMap();
    seedRandom(12345);
    assignColorsByThreshold(statisticalThreshold(randomUnit()));
    EXPECT_EQ(liveColorMap(), assigned);
    EXPECT_EQ(screenPixels(), expectedPicture(assigned));
    EXPECT_EQ(screenRecord->colorMap[7], 0x55);
}

// ---- palette rotation ("A", "B") ----

TEST_F(ColorCommands, OneStepDownAndOneStepUpInEveryKindOfMode) {
    for (const std::uint8_t mode : {1, 3, 2, 4, 5, 6}) {
        setVideoMode(mode);
        markerPalette();
        const Palette before = livePalette();
        const std::vector<std::uint8_t> rgbBefore = shownRgb();

        backend.resetCounts();  // the polls are counted from here
        backend.keyAtPoll(1, 'Q');
        const std::uint64_t startTime = backend.now;
        rotatePalette(RotateDirection::Down);
        EXPECT_EQ(backend.polls, 1) << "one step, mode " << int(mode);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(palette[0][c], before[c]);
            EXPECT_EQ(palette[1][c], before[2 * 3 + c]);
            EXPECT_EQ(palette[254][c], before[255 * 3 + c]);
            EXPECT_EQ(palette[255][c], before[1 * 3 + c]);
        }
        // The step reached the adapter: paced by the eight retraces of the
        // DAC's loading in the 256-colour modes, by one retrace after the
        // sixteen palette registers otherwise.
        const pc::Adapter& a = pc::adapter();
        const std::uint64_t elapsed = backend.now - startTime;
        if (colorMask == 255) {
            EXPECT_GT(retraces(elapsed), 7.0) << "mode " << int(mode);
            EXPECT_LE(retraces(elapsed), 8.0 + 1e-4) << "mode " << int(mode);
            EXPECT_EQ(std::memcmp(a.dac, palette, sizeof palette), 0);
        } else {
            EXPECT_GT(retraces(elapsed), 0.0) << "mode " << int(mode);
            EXPECT_LE(retraces(elapsed), 1.0 + 1e-4) << "mode " << int(mode);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(a.paletteRegisters[i], palette[i][0]);
        }
        // The CGA modes show their CGA palette: the rotation changes nothing there.
        if (colorMask < 15) {
            EXPECT_EQ(shownRgb(), rgbBefore) << "mode " << int(mode);
        }

        // The stopping key is left for the VIEW screen.
        ASSERT_TRUE(pc::keyPressed());
        EXPECT_EQ(pc::readKey(), 'Q');

        backend.resetCounts();  // the polls are counted from here
        backend.keyAtPoll(1, 'Q');
        rotatePalette(RotateDirection::Up);
        EXPECT_EQ(livePalette(), before) << "B undoes A, mode " << int(mode);
        EXPECT_EQ(pc::readKey(), 'Q');
    }
}

TEST_F(ColorCommands, RotationRunsUntilAKeyIsWaiting) {
    // In a 16-colour mode the colours of entries 16 to 255 pass through the
    // visible registers: after 15 steps down register 1 holds former entry 16.
    setVideoMode(4);
    markerPalette();
    const Palette before = livePalette();
    backend.resetCounts();  // the polls are counted from here
    backend.keyAtPoll(15, 'B');
    rotatePalette(RotateDirection::Down);
    EXPECT_EQ(backend.polls, 15);
    EXPECT_EQ(pc::adapter().paletteRegisters[1], before[16 * 3]);
    EXPECT_EQ(pc::adapter().paletteRegisters[0], before[0]);
    EXPECT_EQ(pc::readKey(), 'B');

    // 255 steps bring every entry back.
    setVideoMode(3);
    markerPalette();
    backend.resetCounts();  // the polls are counted from here
    backend.keyAtPoll(255, 'A');
    const std::uint64_t startTime = backend.now;
    rotatePalette(RotateDirection::Up);
    EXPECT_GT(retraces(backend.now - startTime), 255 * 8 - 1);
    EXPECT_EQ(livePalette(), before);
    EXPECT_EQ(pc::readKey(), 'A');
}

TEST_F(ColorCommands, AKeyAlreadyWaitingStillGivesOneStep) {
    setVideoMode(1);
    markerPalette();
    const Palette before = livePalette();
    backend.resetCounts();  // the polls are counted from here
    backend.keyAtPoll(1, 'X');
    ASSERT_TRUE(pc::keyPressed());
    rotatePalette(RotateDirection::Up);
    EXPECT_EQ(palette[1][0], before[255 * 3]);
    EXPECT_EQ(palette[2][0], before[1 * 3]);
    EXPECT_EQ(pc::readKey(), 'X');
}

// ---- colour bars ("D") ----

TEST_F(ColorCommands, ColourBarsAppearThenTheRedrawRemovesThem) {
    struct Case {
        std::uint8_t mode;
        int barColumns;  // two per colour number, cut at the screen's edge
    };
    for (const Case c : {Case{1, 512}, Case{3, 320}, Case{2, 32}, Case{4, 32}, Case{5, 8}, Case{6, 4}}) {
        enterMode(c.mode);
        const std::vector<std::uint8_t> picture = screenPixels();
        ASSERT_EQ(picture, expectedPicture(liveColorMap()));

        cursorShown = cursorDrawn = true;
        showColorBars();
        EXPECT_TRUE(colorBarsShown);
        for (int y = 0; y <= lastY; ++y) {
            for (int x = 0; x <= lastX; ++x) {
                const bool inBars = x < c.barColumns && y >= lastY - 10 && y < lastY;
                const std::uint8_t want = inBars ? static_cast<std::uint8_t>(x / 2) : picture[y * (lastX + 1) + x];
                ASSERT_EQ(pixel(x, y), want) << "mode " << int(c.mode) << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(cursorShown) << "drawing the bars leaves the cursor alone";

        showColorBars();
        EXPECT_FALSE(colorBarsShown);
        EXPECT_EQ(screenPixels(), picture) << "mode " << int(c.mode);
        EXPECT_FALSE(cursorShown);
        EXPECT_FALSE(cursorDrawn);
    }
}

TEST_F(ColorCommands, ColourBarsAfterARedrawAreDrawnAgain) {
    enterMode(4);
    showColorBars();
    redrawPicture();  // as "X", "E", "O" or a new entry do
    showColorBars();
    EXPECT_TRUE(colorBarsShown);
    EXPECT_EQ(pixel(31, lastY - 1), 15);
}

// ---- restoring the saved colours ("O") ----

TEST_F(ColorCommands, RestoreAfterRandomColoursAndStatisticalAssignment) {
    for (const std::uint8_t mode : {1, 4}) {
        enterMode(mode);
        screenRecord->minDepth = 1;
        markerPalette();
        std::memcpy(screenRecord->palette, palette, sizeof palette);
        for (int d = 0; d < kHistogramSize; ++d) screenRecord->colorMap[d] = static_cast<std::uint8_t>(d * 7 + 3);
        ColorMap savedMap;
        std::memcpy(savedMap.data(), screenRecord->colorMap, savedMap.size());
        const Palette savedPalette = livePalette();

        seedRandom(99);
        randomColorSet(false);
        assignColorsStatistical();
        ASSERT_NE(livePalette(), savedPalette);

        cursorShown = cursorDrawn = true;
        restoreColors();
        EXPECT_EQ(livePalette(), savedPalette) << "mode " << int(mode);
        EXPECT_EQ(liveColorMap(), savedMap);
        EXPECT_EQ(screenPixels(), expectedPicture(savedMap)) << "redrawn with the saved map";
        const pc::Adapter& a = pc::adapter();
        if (colorMask == 255) {
            EXPECT_EQ(std::memcmp(a.dac, savedPalette.data(), savedPalette.size()), 0);
        } else {
            for (int i = 0; i < 16; ++i) EXPECT_EQ(a.paletteRegisters[i], savedPalette[i * 3]);
        }
        EXPECT_FALSE(cursorShown);
        EXPECT_FALSE(cursorDrawn);
    }
}

}  // namespace
