// The drawing routines of the three mode families. setVideoMode installs one
// pair as drawHLine/drawVLine; each writes colour indices into the adapter's
// pixel buffer with its family's colour handling, replacing or XOR-combining
// as the adapter's function select says.
#pragma once

#include <cstdint>

// 256-colour modes (linear 320 x 200 and banked 640 x 480): the low byte of the colour.
void drawByteHLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color);
void drawByteVLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color);

// 16-colour planar modes: the low 4 bits of the colour.
void drawPlanarHLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color);
void drawPlanarVLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color);

// CGA modes, one BIOS pixel at a time: the colour ANDed with colorMask.
void drawBiosPixelHLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color);
void drawBiosPixelVLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color);
