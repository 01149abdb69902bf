// The text mode and the graphics modes of the mode table: each mode set
// installs the mode's geometry, colour mask and drawing routines; XOR drawing;
// the generation ruler.
#include "display/video_modes.h"

#include "core/display_state.h"
#include "core/start_settings.h"
#include "display/line_routines.h"
#include "pc/pc.h"

namespace {

constexpr std::uint8_t kTextAttribute = 0x0A;  // light green on black

// Half-length of ruler tick i (0 to 32): longest at the ends and the middle.
std::int16_t tickHalfLength(int i) {
    if (i % 16 == 0) return 32;
    if (i % 8 == 0) return 16;
    if (i % 4 == 0) return 8;
    return (i % 2 == 1) ? 2 : 4;
}

// The globals start with the geometry of the start-up mode.
const VideoMode* current = findVideoMode(kStartVideoMode);

}  // namespace

const VideoMode& currentVideoMode() { return current != nullptr ? *current : kVideoModes[0]; }

void setVideoMode(std::uint8_t mode) {
    if (mode == 0) {
        // The display state stays as the last graphics mode left it.
        pc::setTextMode();
        pc::console::textAttr(kTextAttribute);
        pc::console::clrScr();
        return;
    }
    const VideoMode* row = findVideoMode(mode);
    if (row == nullptr) return;  // not a row of the mode table: nothing is changed
    current = row;
    lastX = static_cast<std::int16_t>(row->graphics.width - 1);
    lastY = static_cast<std::int16_t>(row->graphics.height - 1);
    colorMask = row->colorMask;
    drawHLine = row->hLine;
    drawVLine = row->vLine;
    // The mode set clears the screen, loads the BIOS colours and selects replace.
    pc::setGraphicsMode(row->graphics);
    midX = static_cast<std::int16_t>(lastX / 2);
    midY = static_cast<std::int16_t>(lastY / 2);
}

void setXorDrawing(bool on) { pc::adapter().xorDrawing = on; }

void drawRuler() {
    const auto mask = static_cast<std::uint16_t>(colorMask);
    setXorDrawing(true);
    drawVLine(static_cast<std::uint16_t>(midX), 0, static_cast<std::uint16_t>(lastY), mask);
    for (int i = 0; i <= 32; ++i) {
        const std::int16_t half = tickHalfLength(i);
        const auto row = static_cast<std::int32_t>(i) * lastY / 32;
        drawHLine(static_cast<std::uint16_t>(midX - half), static_cast<std::uint16_t>(row),
                  static_cast<std::uint16_t>(2 * half), mask);
    }
    setXorDrawing(false);
}
