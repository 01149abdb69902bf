// Draws rows of the picture from the run store through the colour map, one
// drawHLine per run, decoding the runs in place.
//
// The walk follows the chain's walking rule and stops at its end, and no run
// is drawn past lastX or below lastY, so a store that does not match the
// current mode is safe to draw: its rows are split at the mode's width (a
// run reaching past the right edge is cut there, its remainder dropped), and
// screen rows the store does not reach are left as they are (cleared to
// colour 0 after a mode set).
#include "display/row_renderer.h"

#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/run_codec.h"

void plotRow(std::uint16_t& rowPos, std::uint16_t y) {
    const std::uint32_t width = static_cast<std::uint32_t>(lastX) + 1;
    const bool onScreen = y <= static_cast<std::uint16_t>(lastY);
    std::uint32_t x = 0;
    DepthRun run;
    while (x < width && walkNextRun(currentBlock, rowPos, run)) {
        const std::uint32_t shown = run.count < width - x ? run.count : width - x;
        if (onScreen) {
            drawHLine(static_cast<std::uint16_t>(x), y, static_cast<std::uint16_t>(shown), colorMap[run.depth]);
        }
        x += run.count;
    }
}

void redrawPicture() {
    currentBlock = firstBlock;
    std::uint16_t rowPos = 0;
    for (std::int32_t y = 0; y <= lastY; ++y) plotRow(rowPos, static_cast<std::uint16_t>(y));
    cursorShown = false;
    cursorDrawn = false;
    colorBarsShown = false;
}
