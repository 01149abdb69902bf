// 256-colour lines. The linear 320 x 200 mode and the banked 640 x 480 mode
// differ only in how display memory is windowed on the adapter; in the pixel
// buffer both store one byte per pixel, the low byte of the colour.
#include "display/line_routines.h"
#include "display/pixel_runs.h"

void drawByteHLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color) {
    display_detail::fillHorizontal(x, y, count, static_cast<std::uint8_t>(color & 0xFF));
}

void drawByteVLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color) {
    display_detail::fillVertical(x, y, count, static_cast<std::uint8_t>(color & 0xFF));
}
