// plotRow and redrawPicture: one drawHLine per run through the colour map,
// rows across block boundaries, and stores that do not match the mode.
#include <gtest/gtest.h>

#include <vector>

#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/picture_state.h"
#include "core/run_codec.h"
#include "core/run_store.h"
#include "display/row_renderer.h"
#include "tests/support/compute_support.h"

namespace {

class RowRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUpRunStore();
        for (int d = 0; d < kHistogramSize; ++d) colorMap[d] = static_cast<std::uint8_t>(d * 7 + 3);
    }
    void TearDown() override { setUpRunStore(); }

    static void putBytes(DataBlock& block, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) block.image.runs[block.image.used++] = b;
    }
    static void putRun(DataBlock& block, std::uint16_t depth, std::uint16_t count) {
        block.image.used =
            static_cast<std::uint16_t>(block.image.used + encodeRun(block.image.runs + block.image.used, depth, count));
    }
    static std::uint16_t color(int depth) { return colorMap[depth]; }
};

TEST_F(RowRendererTest, ALongRunIsOneCallAndKnownBytesDecode) {
    std::vector<HLineCall>& calls = recordHLines(640, 480);
    appendRun(4321, 640);
    currentBlock = firstBlock;
    std::uint16_t pos = 0;
    plotRow(pos, 17);
    ASSERT_EQ(calls, (std::vector<HLineCall>{{0, 17, 640, color(4321)}}));
    EXPECT_EQ(pos, 3);

    calls = recordHLines(42, 10);
    resetRunStore();
    putBytes(*firstBlock, {0x25, 0x10, 0x84, 0xE0, 0x07});
    currentBlock = firstBlock;
    pos = 0;
    plotRow(pos, 0);
    EXPECT_EQ(calls, (std::vector<HLineCall>{{0, 0, 2, color(1296)}, {2, 0, 40, color(7)}}));
}

TEST_F(RowRendererTest, RowsAcrossBlockBoundaries) {
    std::vector<HLineCall>& calls = recordHLines(10, 4);
    DataBlock second, third;
    second.image.used = third.image.used = 0;
    // Row 0 starts at the end of the first block and continues in the second;
    // row 1 ends exactly at the second block's end; row 2 is wholly in the third.
    putRun(*firstBlock, 1, 6);
    putRun(second, 2, 4);
    putRun(second, 3, 10);
    putRun(third, 4, 3);
    putRun(third, 5, 7);
    firstBlock->next = &second;
    second.next = &third;
    third.next = nullptr;

    redrawPicture();
    EXPECT_EQ(
        calls,
        (std::vector<HLineCall>{
            {0, 0, 6, color(1)}, {6, 0, 4, color(2)}, {0, 1, 10, color(3)}, {0, 2, 3, color(4)}, {3, 2, 7, color(5)}}));
    // Row 3 is missing: the walk stopped at the end of the chain.
    EXPECT_EQ(currentBlock, &third);

    // The driver's view: a row whose first run went into a new block while
    // the cursor still stands on the previous block at its used count.
    calls.clear();
    currentBlock = &second;
    std::uint16_t pos = second.image.used;
    plotRow(pos, 2);
    EXPECT_EQ(calls, (std::vector<HLineCall>{{0, 2, 3, color(4)}, {3, 2, 7, color(5)}}));
    EXPECT_EQ(currentBlock, &third);
    EXPECT_EQ(pos, third.image.used);
    firstBlock->next = nullptr;
}

TEST_F(RowRendererTest, RedrawTurnsTheCursorAndTheBarsOffAndFollowsTheColourMap) {
    std::vector<HLineCall>& calls = recordHLines(8, 2);
    for (int y = 0; y < 2; ++y) {
        appendRun(1, 3);
        appendRun(2, 5);
    }
    cursorShown = cursorDrawn = colorBarsShown = true;
    redrawPicture();
    EXPECT_FALSE(cursorShown || cursorDrawn || colorBarsShown);
    ASSERT_EQ(calls.size(), 4u);
    colorMap[2] = 200;
    calls.clear();
    redrawPicture();
    EXPECT_EQ(calls,
              (std::vector<HLineCall>{{0, 0, 3, color(1)}, {3, 0, 5, 200}, {0, 1, 3, color(1)}, {3, 1, 5, 200}}));
}

// A store generated for 640 x 200 drawn in a 320 x 240 mode: rows are split at
// the new width, a run reaching past the right edge is cut there (its rest
// dropped), and rows below the end of the store are not drawn. Nothing is drawn off the screen.
TEST_F(RowRendererTest, AStoreOfAnotherGeometryIsDrawnInsideTheScreenOnly) {
    for (int y = 0; y < 200; ++y) {
        appendRun(static_cast<std::uint16_t>(y), 300);
        appendRun(static_cast<std::uint16_t>(y + 1), 340);
    }
    std::vector<HLineCall>& calls = recordHLines(320, 240);
    redrawPicture();
    std::uint32_t pixels = 0;
    for (const HLineCall& c : calls) {
        ASSERT_LE(c.x + c.count, 320);
        ASSERT_LT(c.y, 240);
        ASSERT_GE(c.count, 1);
        pixels += c.count;
    }
    // Each stored row (300 + 340) fills one screen row: the 340 run is cut to
    // 20 pixels. The 200 stored rows end the walk; rows 200 to 239 stay undrawn.
    EXPECT_EQ(calls.size(), 400u);
    EXPECT_EQ(calls[0], (HLineCall{0, 0, 300, color(0)}));
    EXPECT_EQ(calls[1], (HLineCall{300, 0, 20, color(1)}));
    EXPECT_EQ(calls[2], (HLineCall{0, 1, 300, color(1)}));
    EXPECT_EQ(calls.back().y, 199);
    EXPECT_EQ(pixels, 200u * 320);

    // The other way round: a store for 320 columns drawn 640 wide joins two
    // stored rows per screen row and leaves the lower half undrawn.
    resetRunStore();
    for (int y = 0; y < 200; ++y) appendRun(9, 320);
    std::vector<HLineCall>& wide = recordHLines(640, 480);
    redrawPicture();
    ASSERT_EQ(wide.size(), 200u);
    EXPECT_EQ(wide[1], (HLineCall{320, 0, 320, color(9)}));
    EXPECT_EQ(wide.back().y, 99);
}

}  // namespace
