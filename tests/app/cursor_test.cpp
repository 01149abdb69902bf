// The frame cursor: clamping, the box it draws in XOR, and the frame under it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/cursor.h"
#include "core/cursor_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "display/video_modes.h"
#include "pc/pc.h"
#include "tests/support/screen_pixels.h"

namespace {

struct ModeGeometry {
    std::uint8_t mode;
    int width, height;
};
constexpr ModeGeometry kModes[] = {{1, 640, 480}, {2, 640, 480}, {3, 320, 200},
                                   {4, 640, 350}, {5, 320, 200}, {6, 640, 200}};

void setCursor(int x, int y, int h, bool shown = false) {
    cursorX = static_cast<std::int16_t>(x);
    cursorY = static_cast<std::int16_t>(y);
    cursorHalfHeight = static_cast<std::int16_t>(h);
    cursorShown = shown;
}

// A fresh mode with no box on the screen and a box state that differs from
// any cursor a test sets, so that updateCursor always does its work.
void enterMode(std::uint8_t mode) {
    setVideoMode(mode);
    cursorShown = false;
    cursorDrawn = false;
    drawnBox = CursorBox{-1, -1, -1, -1};
}

// Every pixel a different colour pattern, limited by the mode's routines.
void paintPattern() {
    for (int y = 0; y <= lastY; ++y) {
        for (int x = 0; x <= lastX; x += 5) {
            drawHLine(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), x + 5 <= lastX ? 5 : 1,
                      static_cast<std::uint16_t>(x * 7 + y * 3));
        }
    }
}

TEST(UpdateCursor, HalfWidthFollowsTheScreenProportions) {
    struct Case {
        std::uint8_t mode;
        std::int16_t halfWidth;
    };
    for (const Case c : {Case{1, 53}, Case{4, 73}, Case{3, 64}, Case{6, 128}}) {
        enterMode(c.mode);
        setCursor(midX, midY, 40);
        updateCursor();
        EXPECT_EQ(drawnBox.halfWidth, c.halfWidth) << "mode " << int(c.mode);
        EXPECT_EQ(drawnBox.halfHeight, 40);
        EXPECT_EQ(cursorX, midX);
        EXPECT_EQ(cursorY, midY);
    }
}

TEST(UpdateCursor, ClampsSizeFirstThenRightBottomThenLeftTop) {
    struct Case {
        std::uint8_t mode;
        int x, y, h;
        int wantX, wantY, wantH, wantW;
    };
    const Case cases[] = {
        // Largest box at 640 x 480: pinned to centre columns 319-320 and rows 239-240.
        {1, 0, 0, 500, 319, 239, 239, 319},
        {1, 1000, 1000, 240, 320, 240, 239, 319},
        {1, 319, 239, 239, 319, 239, 239, 319},
        // Smallest box.
        {1, 319, 239, 0, 319, 239, 1, 1},
        {1, 319, 239, -30, 319, 239, 1, 1},
        // Past an edge: right to lastX - w, left to w, bottom to lastY - h, top to h.
        {1, 700, 239, 40, 639 - 53, 239, 40, 53},
        {1, -10, 239, 40, 53, 239, 40, 53},
        {1, 319, 1000, 40, 319, 479 - 40, 40, 53},
        {1, 319, -3, 40, 319, 40, 40, 53},
        // The limits of the other geometries: 174 at 350 rows, 99 at 200.
        {4, 0, 0, 400, 318, 174, 174, 318},
        {3, 500, 500, 120, 161, 100, 99, 158},
        {6, -100, -100, 200, 317, 99, 99, 317},
        {5, 319, 199, 40, 319 - 64, 199 - 40, 40, 64},
    };
    for (const Case& c : cases) {
        enterMode(c.mode);
        setCursor(c.x, c.y, c.h);
        updateCursor();
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " cursor (" << c.x << ", " << c.y << ") h "
                                        << c.h);
        EXPECT_EQ(cursorX, c.wantX);
        EXPECT_EQ(cursorY, c.wantY);
        EXPECT_EQ(cursorHalfHeight, c.wantH);
        EXPECT_EQ(drawnBox.halfWidth, c.wantW);
        EXPECT_EQ(drawnBox.x, c.wantX);
        EXPECT_EQ(drawnBox.y, c.wantY);
        EXPECT_FALSE(cursorDrawn);
    }
}

TEST(UpdateCursor, ReturnsAtOnceWhenNothingChanged) {
    enterMode(1);
    // An unclamped state that matches the drawn box stays as it is.
    setCursor(5000, -5000, 900);
    drawnBox = CursorBox{5000, -5000, 900, 7};
    updateCursor();
    EXPECT_EQ(cursorX, 5000);
    EXPECT_EQ(cursorY, -5000);
    EXPECT_EQ(cursorHalfHeight, 900);
    EXPECT_EQ(drawnBox.halfWidth, 7);
    // Showing it is a change: now it is clamped and drawn.
    cursorShown = true;
    updateCursor();
    EXPECT_EQ(cursorHalfHeight, 239);
    EXPECT_TRUE(cursorDrawn);
    EXPECT_FALSE(pc::adapter().xorDrawing);
}

TEST(DrawCursorBox, OutlineCornersAtSixForty) {
    enterMode(1);
    setCursor(319, 239, 40, true);
    updateCursor();
    // Columns 266 to 372, rows 199 to 279, in colour 255 over black.
    EXPECT_EQ(pixel(266, 199), 0) << "the top-left corner is drawn twice";
    EXPECT_EQ(pixel(267, 199), 255);
    EXPECT_EQ(pixel(371, 199), 255);
    EXPECT_EQ(pixel(372, 199), 255) << "top of the right edge";
    EXPECT_EQ(pixel(266, 200), 255);
    EXPECT_EQ(pixel(266, 279), 255) << "left end of the bottom edge";
    EXPECT_EQ(pixel(371, 279), 255);
    EXPECT_EQ(pixel(372, 278), 255);
    EXPECT_EQ(pixel(372, 279), 0) << "the bottom-right corner is not drawn";
    EXPECT_EQ(pixel(265, 200), 0);
    EXPECT_EQ(pixel(373, 200), 0);
    EXPECT_EQ(pixel(300, 198), 0);
    EXPECT_EQ(pixel(300, 280), 0);
    EXPECT_EQ(pixel(319, 239), 0) << "the inside is untouched";
}

TEST(DrawCursorBox, ShowMoveAndHideLeaveThePictureAsItWasInEveryMode) {
    for (const ModeGeometry& m : kModes) {
        enterMode(m.mode);
        ASSERT_EQ(pc::adapter().width, m.width);
        paintPattern();
        const std::vector<std::uint8_t> before = screenPixels();

        setCursor(midX, midY, 40, true);
        updateCursor();
        EXPECT_NE(screenPixels(), before) << "mode " << int(m.mode) << ": no box drawn";
        // Moves and resizes erase exactly the box that was drawn.
        setCursor(cursorX + 200, cursorY - 7, cursorHalfHeight + 300, true);
        updateCursor();
        setCursor(3, 3, 5, true);
        updateCursor();
        cursorShown = false;
        updateCursor();
        EXPECT_EQ(screenPixels(), before) << "mode " << int(m.mode);
        EXPECT_FALSE(cursorDrawn);
    }
}

TEST(ComputeCursorFrame, FrameUnderTheCursor) {
    struct Case {
        std::uint8_t mode;
        int x, y, h;
        double centerX, centerY, length;
        double wantX, wantY, wantLength;
    };
    const Case cases[] = {
        {1, 319, 239, 40, -0.3, 0.0, 4.0, -0.3, 0.0, 0.675},
        {1, 419, 139, 40, -0.3, 0.0, 4.0, 0.325, -0.625, 0.675},
        // The length comes from the box's height: 2h + 1 rows of lastY + 1.
        {4, 319, 174, 174, -0.3, 0.0, 4.0, -0.3, 0.0, 349 * 4.0 / 350},
        {3, 0, 199, 1, 1.0, 2.0, 0.32, 1.0 - 159 * 0.001, 2.0 + 100 * 0.001, 3 * 0.32 / 200},
    };
    for (const Case& c : cases) {
        enterMode(c.mode);
        setCursor(c.x, c.y, c.h);
        centerX = c.centerX;
        centerY = c.centerY;
        frameLength = c.length;
        computeCursorFrame();
        EXPECT_DOUBLE_EQ(cursorCenterX, c.wantX);
        EXPECT_DOUBLE_EQ(cursorCenterY, c.wantY);
        EXPECT_DOUBLE_EQ(cursorLength, c.wantLength);
    }
    // A cursor not clamped since the mode changed is used as it stands.
    enterMode(3);
    setCursor(319, 239, 40);
    centerX = 0.0;
    centerY = 0.0;
    frameLength = 3.2;
    computeCursorFrame();
    EXPECT_DOUBLE_EQ(cursorCenterX, 160 * 0.01);
    EXPECT_DOUBLE_EQ(cursorCenterY, 140 * 0.01);
    EXPECT_DOUBLE_EQ(cursorLength, 81 * 3.2 / 200);
    centerX = -0.3;
    frameLength = 4.0;
}

TEST(ReadMouse, SilentWithoutAMouse) {
    mouseAbsent = true;
    const MouseSample sample = readMouse();
    EXPECT_EQ(sample.dx, 0);
    EXPECT_EQ(sample.dy, 0);
    EXPECT_EQ(sample.buttons, 0);
}

}  // namespace
