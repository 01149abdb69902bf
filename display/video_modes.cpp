// The text mode and the six graphics modes: geometry, colour mask and the
// drawing routines each mode installs; XOR drawing; the generation ruler.
#include "display/video_modes.h"

#include "display/line_routines.h"
#include "core/display_state.h"
#include "pc/pc.h"

namespace {

struct GraphicsMode {
    std::uint8_t biosMode;
    std::int16_t width, height;
    std::int16_t colorMask;
    LineRoutine hLine, vLine;
};

// Indexed by videoMode; row 0 is unused (index 0 stands for the text mode).
constexpr GraphicsMode kGraphicsModes[7] = {
    {0x03, 0, 0, 0, nullptr, nullptr},
    {0x5F, 640, 480, 255, &drawByteHLine, &drawByteVLine},          // S-VGA, banked
    {0x12, 640, 480, 15, &drawPlanarHLine, &drawPlanarVLine},       // VGA 16 colours
    {0x13, 320, 200, 255, &drawByteHLine, &drawByteVLine},          // VGA 256, linear
    {0x10, 640, 350, 15, &drawPlanarHLine, &drawPlanarVLine},       // EGA
    {0x04, 320, 200, 3, &drawBiosPixelHLine, &drawBiosPixelVLine},  // CGA 4 colours
    {0x06, 640, 200, 1, &drawBiosPixelHLine, &drawBiosPixelVLine},  // CGA 2 colours
};

constexpr std::uint8_t kTextBiosMode = 0x03;
constexpr std::uint8_t kTextAttribute = 0x0A;  // light green on black

// Half-length of ruler tick i (0 to 32): longest at the ends and the middle.
std::int16_t tickHalfLength(int i) {
    if (i % 16 == 0) return 32;
    if (i % 8 == 0) return 16;
    if (i % 4 == 0) return 8;
    return (i % 2 == 1) ? 2 : 4;
}

}  // namespace

void setVideoMode(std::uint8_t mode) {
    if (mode == 0) {
        // The display state stays as the last graphics mode left it.
        pc::setBiosMode(kTextBiosMode);
        pc::console::textAttr(kTextAttribute);
        pc::console::clrScr();
        return;
    }
    if (mode > 6) return;  // not a row of the mode table: nothing is changed
    const GraphicsMode& row = kGraphicsModes[mode];
    lastX = static_cast<std::int16_t>(row.width - 1);
    lastY = static_cast<std::int16_t>(row.height - 1);
    colorMask = row.colorMask;
    drawHLine = row.hLine;
    drawVLine = row.vLine;
    // The mode set clears the screen, loads the BIOS colours and selects replace.
    pc::setBiosMode(row.biosMode);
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
