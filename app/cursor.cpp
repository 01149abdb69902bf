// The frame cursor of the VIEW screen: a box with the screen's proportions,
// XOR-drawn over the picture so that drawing it again restores the pixels.
#include "app/cursor.h"

#include <cmath>

#include "core/cursor_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "display/video_modes.h"
#include "pc/pc.h"

namespace {

// The half-width that gives the box the proportions of the screen.
std::int16_t halfWidthFor(std::int16_t halfHeight) {
    const double width = halfHeight * (lastX + 1.0) / (lastY + 1.0);
    return static_cast<std::int16_t>(std::lround(width));
}

std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

void updateCursor() {
    // The polling loop calls this after every event: nothing to do while the
    // box on the screen already matches the cursor state.
    if (cursorShown == cursorDrawn && cursorX == drawnBox.x && cursorY == drawnBox.y &&
        cursorHalfHeight == drawnBox.halfHeight) {
        return;
    }
    setXorDrawing(true);

    // This limit lets the box fit on the screen in every mode, so the second
    // test of each pair below never undoes the first.
    const std::int16_t limit = static_cast<std::int16_t>((lastY + 1) / 2 - 1);
    if (cursorHalfHeight > limit) cursorHalfHeight = limit;
    if (cursorHalfHeight < 1) cursorHalfHeight = 1;

    const std::int16_t w = halfWidthFor(cursorHalfHeight);
    // Right and bottom edges first, then left and top.
    if (cursorX + w > lastX) cursorX = static_cast<std::int16_t>(lastX - w);
    if (cursorX - w < 0) cursorX = w;
    if (cursorY + cursorHalfHeight > lastY) cursorY = static_cast<std::int16_t>(lastY - cursorHalfHeight);
    if (cursorY - cursorHalfHeight < 0) cursorY = cursorHalfHeight;

    if (cursorDrawn) {
        const CursorBox old = drawnBox;
        drawCursorBox(old.x, old.y, old.halfHeight, old.halfWidth);  // erases it
    }
    if (cursorShown) drawCursorBox(cursorX, cursorY, cursorHalfHeight, w);
    drawnBox = CursorBox{cursorX, cursorY, cursorHalfHeight, w};
    cursorDrawn = cursorShown;

    setXorDrawing(false);
}

void drawCursorBox(std::int16_t x, std::int16_t y, std::int16_t h, std::int16_t w) {
    const std::uint16_t color = word(colorMask);
    drawVLine(word(x + w), word(y - h), word(2 * h), color);  // right edge
    drawVLine(word(x - w), word(y - h), word(2 * h), color);  // left edge
    drawHLine(word(x - w), word(y - h), word(2 * w), color);  // top edge
    drawHLine(word(x - w), word(y + h), word(2 * w), color);  // bottom edge
}

MouseSample readMouse() {
    if (mouseAbsent) return MouseSample{0, 0, 0};
    std::int16_t horizontal = 0;
    std::int16_t vertical = 0;
    pc::mouseMotion(horizontal, vertical);
    // Only the low byte of each count is kept, as a signed value: a motion of
    // more than 127 mickeys between two polls wraps.
    MouseSample sample;
    sample.dx = static_cast<std::int8_t>(static_cast<std::uint8_t>(horizontal & 0xFF));
    sample.dy = static_cast<std::int8_t>(static_cast<std::uint8_t>(vertical & 0xFF));
    sample.buttons = static_cast<std::uint8_t>(pc::mouseButtons() & 3);
    return sample;
}

void computeCursorFrame() {
    const double step = frameLength / (lastX + 1);
    cursorLength = (2.0 * cursorHalfHeight + 1.0) * frameLength / (lastY + 1);
    cursorCenterX = (cursorX - midX) * step + centerX;
    cursorCenterY = centerY - (midY - cursorY) * step;
}
