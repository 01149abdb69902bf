// 16-colour lines: each pixel takes the low four bits of the colour, replacing
// or XOR-combining with the index there as the adapter's function select says.
#include "display/line_routines.h"
#include "display/pixel_runs.h"

void drawPlanarHLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color) {
    display_detail::fillHorizontal(x, y, count, static_cast<std::uint8_t>(color & 0x0F));
}

void drawPlanarVLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color) {
    display_detail::fillVertical(x, y, count, static_cast<std::uint8_t>(color & 0x0F));
}
