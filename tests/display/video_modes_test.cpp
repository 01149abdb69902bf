// Mode sets from the mode table, the drawing primitives of each mode family,
// XOR drawing and the generation ruler, observed in the adapter's pixel buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/display_state.h"
#include "display/video_modes.h"
#include "pc/pc.h"
#include "tests/support/fake_backend.h"

namespace {

class VideoModes : public ::testing::Test {
protected:
    FakeBackend& recorder = installFakeBackend();
    void SetUp() override { recorder.captureDac = true; }

    // Copies the visible pixels row by row, one byte for a pixel in all the modes. Being a copy,
    // it can be compared with the screen after more drawing.
    static std::vector<std::uint8_t> screen() {
        const pc::Adapter& a = pc::adapter();
        return {a.pixels, a.pixels + a.width * a.height};
    }
    static std::uint8_t pixel(int x, int y) { return pc::adapter().pixels[y * pc::adapter().width + x]; }
    // A pattern of every colour the mode can show, so that XOR has something to undo.
    static void fillPattern() {
        // Call this after setVideoMode, since width, height and colorMask belong to the current
        // mode. Adding the row number shifts the pattern from row to row; without it, a two-colour
        // mode of even width would get identical rows.
        pc::Adapter& a = pc::adapter();
        for (int i = 0; i < a.width * a.height; ++i)
            a.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / a.width) & colorMask);
    }
};

TEST_F(VideoModes, EachModeSetInstallsItsRowOfTheTable) {
    for (const VideoMode& row : kVideoModes) {
        // Plants a lit pixel and the XOR flag before the mode set, so that the last two checks of
        // the loop prove they were reset.
        pc::adapter().pixels[5] = 9;
        pc::adapter().xorDrawing = true;
        setVideoMode(row.number);
        SCOPED_TRACE(int(row.number));
        // Compares addresses: the current mode has to be the table's own row and not a copy of it.
        EXPECT_EQ(&currentVideoMode(), &row);
        EXPECT_EQ(lastX, row.graphics.width - 1);
        EXPECT_EQ(lastY, row.graphics.height - 1);
        EXPECT_EQ(midX, lastX / 2);
        EXPECT_EQ(midY, lastY / 2);
        EXPECT_EQ(colorMask, row.colorMask);
        EXPECT_EQ(drawHLine, row.hLine);
        EXPECT_EQ(drawVLine, row.vLine);
        EXPECT_EQ(pc::adapter().biosMode, row.graphics.biosMode);
        EXPECT_EQ(pc::adapter().colors, row.graphics.colors);
        EXPECT_EQ(pc::adapter().width, row.graphics.width);
        EXPECT_EQ(pc::adapter().height, row.graphics.height);
        EXPECT_EQ(pc::adapter().pixels[5], 0);   // the mode set clears the screen
        EXPECT_FALSE(pc::adapter().xorDrawing);  // and drawing replaces pixels
    }
}

TEST_F(VideoModes, TheTextModeKeepsTheLastGraphicsState) {
    setVideoMode(3);
    const LineRoutine hLine = drawHLine, vLine = drawVLine;
    // Leaves text and a different attribute behind, so that the check for a blank screen below has
    // something to find.
    pc::console::textAttr(0x1F);
    pc::console::write("left over");
    setVideoMode(0);
    // This is the BIOS number of the 80-column text mode. It has nothing to do with mode 3 of the
    // table, which was set above and which currentVideoMode still returns.
    EXPECT_EQ(pc::adapter().biosMode, 0x03);
    EXPECT_EQ(pc::adapter().colors, pc::ColorModel::Text);
    EXPECT_EQ(&currentVideoMode(), findVideoMode(3));
    EXPECT_EQ(lastX, 319);
    EXPECT_EQ(lastY, 199);
    EXPECT_EQ(midX, 159);
    EXPECT_EQ(midY, 99);
    EXPECT_EQ(colorMask, 255);
    EXPECT_EQ(drawHLine, hLine);
    EXPECT_EQ(drawVLine, vLine);
    EXPECT_EQ(pc::console::textAttr(), 0x0A);
    for (const auto& row : pc::adapter().text)
        for (const pc::TextCell& cell : row) {
            ASSERT_EQ(cell.character, ' ');
            ASSERT_EQ(cell.attribute, 0x0A);
        }
    const std::int16_t before = lastX;
    setVideoMode(kVideoModeCount + 1);  // not a mode: nothing changes
    EXPECT_EQ(lastX, before);
    EXPECT_EQ(pc::adapter().biosMode, 0x03);
}

TEST_F(VideoModes, LinesSetExactlyTheirPixelsWithTheFamilysColourHandling) {
    // `color` is the 16-bit argument and `stored` the byte expected in the pixel. In mode 2, 0x1F3
    // leaves 3; in mode 5, 0x0FE leaves 2, because the mask keeps two bits.
    struct Case {
        std::uint8_t mode;
        std::uint16_t color;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {1, 0x1A7, 0xA7}, {3, 0x0FE, 0xFE},  // 256 colours: the low byte
        {2, 0x1F3, 0x03}, {4, 0x0AC, 0x0C},  // planar: the low 4 bits
        {5, 0x0FE, 0x02}, {6, 0x0FF, 0x01},  // CGA: AND colorMask
        {6, 0x002, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        setVideoMode(c.mode);
        // The pattern gives the pixels around the lines known values, so the comparison of the
        // whole screen also catches a pixel drawn beside a line.
        fillPattern();
        std::vector<std::uint8_t> expected = screen();
        const int w = lastX + 1;
        // A horizontal run across a whole row, one at an odd start, and vertical runs.
        drawHLine(0, static_cast<std::uint16_t>(lastY), static_cast<std::uint16_t>(w), c.color);
        for (int x = 0; x < w; ++x) expected[lastY * w + x] = c.stored;
        drawHLine(3, 1, 4, c.color);
        for (int x = 3; x < 7; ++x) expected[w + x] = c.stored;
        // The count is a number of pixels, hence lastY + 1 for the full height. The line crosses
        // the bottom row drawn above, which is harmless because both store the same colour.
        drawVLine(static_cast<std::uint16_t>(lastX), 0, static_cast<std::uint16_t>(lastY + 1), c.color);
        for (int y = 0; y <= lastY; ++y) expected[y * w + lastX] = c.stored;
        drawVLine(10, 5, 1, c.color);
        expected[5 * w + 10] = c.stored;
        EXPECT_EQ(screen(), expected);
    }
}

TEST_F(VideoModes, ACountOfZeroDrawsNothingInAnyMode) {
    for (const VideoMode& row : kVideoModes) {
        const std::uint8_t mode = row.number;
        setVideoMode(mode);
        fillPattern();
        const std::vector<std::uint8_t> before = screen();
        for (bool xorOn : {false, true}) {
            // In replace mode a stray pixel could go unnoticed where the pattern already has that
            // colour. XOR with a nonzero colour changes any pixel it touches, so the second pass
            // closes that gap.
            setXorDrawing(xorOn);
            drawHLine(0, 0, 0, 0xFF);
            drawVLine(static_cast<std::uint16_t>(lastX), static_cast<std::uint16_t>(lastY), 0, 0xFF);
        }
        setXorDrawing(false);
        EXPECT_EQ(screen(), before) << "mode " << int(mode);
    }
}

TEST_F(VideoModes, XorInvertsWithTheColourMaskAndTwiceRestoresInEveryMode) {
    for (const VideoMode& row : kVideoModes) {
        const std::uint8_t mode = row.number;
        SCOPED_TRACE(int(mode));
        setVideoMode(mode);
        fillPattern();
        const std::vector<std::uint8_t> before = screen();
        const auto mask = static_cast<std::uint16_t>(colorMask);
        const std::uint8_t old = pixel(20, 30);
        // A frame cursor's four edges, drawn as the VIEW screen draws them.
        auto box = [&] {
            // The edges must not overlap, since a pixel inverted twice returns to its old colour.
            // The horizontal edges cover columns 20 to 120 on rows 30 and 90, corners included;
            // the vertical ones cover rows 31 to 89.
            setXorDrawing(true);
            drawHLine(20, 30, 101, mask);
            drawHLine(20, 90, 101, mask);
            drawVLine(20, 31, 59, mask);
            drawVLine(120, 31, 59, mask);
            setXorDrawing(false);
        };
        box();
        EXPECT_EQ(pixel(20, 30), old ^ colorMask);
        EXPECT_NE(screen(), before);
        box();
        EXPECT_EQ(screen(), before);
        drawRuler();
        drawRuler();
        EXPECT_EQ(screen(), before);
        // drawRuler has to switch XOR off again itself, or the caller's next line would invert
        // pixels instead of replacing them.
        EXPECT_FALSE(pc::adapter().xorDrawing);
    }
}

TEST_F(VideoModes, TheRulerMarksTheCentreColumnWithThirtyThreeTicks) {
    for (std::uint8_t mode : {1, 4, 6}) {
        SCOPED_TRACE(int(mode));
        setVideoMode(mode);
        drawRuler();
        EXPECT_FALSE(pc::adapter().xorDrawing);
        // Maps a screen row to the tick drawn on it, or -1. With lastY = 199, tick 1 falls on row
        // 6 and tick 32 on row 199.
        std::vector<int> tickOf(static_cast<std::size_t>(lastY + 1), -1);
        for (int i = 0; i <= 32; ++i) tickOf[static_cast<std::size_t>(i * lastY / 32)] = i;
        for (int y = 0; y <= lastY; ++y) {
            const int i = tickOf[static_cast<std::size_t>(y)];
            // The largest divisor must be tested first, because a multiple of 16 is also one of 8
            // and 4. Tick 16 gets 32, tick 8 gets 16, tick 4 gets 8, tick 2 gets 4 and tick 1 gets
            // 2.
            const int half = i < 0 ? 0 : i % 16 == 0 ? 32 : i % 8 == 0 ? 16 : i % 4 == 0 ? 8 : i % 2 ? 2 : 4;
            const bool onLine = y < lastY;  // the centre column runs from row 0 to lastY - 1
            for (int x = 0; x <= lastX; ++x) {
                // The range is half open: a half width of 32 lights the 64 columns from midX - 32
                // to midX + 31. A half width of 0 gives an empty range, so rows without a tick
                // need no special case.
                const bool onTick = x >= midX - half && x < midX + half;
                // Ruler line and tick are both drawn with XOR, so they cancel where they cross and
                // the centre pixel goes dark. On row lastY the line is missing and the tick's
                // centre pixel stays lit.
                const bool lit = (x == midX) ? (onLine != onTick) : onTick;
                ASSERT_EQ(pixel(x, y), lit ? colorMask : 0) << "x " << x << " y " << y;
            }
        }
    }
    // At 640 x 480 the ticks fall on rows 0, 14, 29, 44, ... 239 ... 479.
    setVideoMode(1);
    drawRuler();
    // Column midX + 1 lies inside even the shortest tick, which spans midX - 2 to midX + 1, and
    // avoids the centre column with its cancelled pixels.
    for (int y : {0, 14, 29, 44, 239, 479}) EXPECT_EQ(pixel(midX + 1, y), 255) << y;
    EXPECT_EQ(pixel(midX + 1, 15), 0);
    EXPECT_EQ(pixel(midX + 31, 239), 255);
    EXPECT_EQ(pixel(midX + 32, 239), 0);
    EXPECT_EQ(pixel(midX - 32, 239), 255);
}

TEST_F(VideoModes, RunsPastTheScreenEdgeAreCutOffInsteadOfOverrunning) {
    setVideoMode(3);
    const std::vector<std::uint8_t> before = screen();
    drawHLine(318, 199, 40, 7);
    drawVLine(5, 195, 100, 7);
    // These two start outside the screen and must draw nothing. Without a check on the start,
    // column 400 of row 10 would land on column 80 of row 11, and row 250 lies beyond the last
    // pixel.
    drawHLine(400, 10, 5, 7);
    drawVLine(3, 250, 5, 7);
    std::vector<std::uint8_t> expected = before;
    expected[199 * 320 + 318] = expected[199 * 320 + 319] = 7;
    // Five of the hundred rows asked for, 195 to 199, are on the screen.
    for (int y = 195; y < 200; ++y) expected[y * 320 + 5] = 7;
    EXPECT_EQ(screen(), expected);
}

}  // namespace
