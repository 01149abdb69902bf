// CGA lines, as written pixel by pixel through the BIOS: the colour is limited
// to colorMask. The BIOS has no XOR function the program could select, so the
// emulated adapter applies its XOR switch here too: drawing a figure twice
// restores the picture in the CGA modes as in the others.
#include "core/display_state.h"
#include "display/line_routines.h"
#include "display/pixel_runs.h"

namespace {
std::uint8_t cgaColor(std::uint16_t color) {
    return static_cast<std::uint8_t>(color & static_cast<std::uint16_t>(colorMask) & 0xFF);
}
}  // namespace

void drawBiosPixelHLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color) {
    display_detail::fillHorizontal(x, y, count, cgaColor(color));
}

void drawBiosPixelVLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color) {
    display_detail::fillVertical(x, y, count, cgaColor(color));
}
