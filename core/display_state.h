// The current graphics mode as the drawing code sees it: its last column and
// row, its centre, its colour mask and its line routines.
#pragma once

#include <cstdint>

extern std::int16_t lastX, lastY, midX, midY, colorMask;

// Drawing primitives of the current graphics mode, installed by setVideoMode.
using LineRoutine = void (*)(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color);
extern LineRoutine drawHLine;
extern LineRoutine drawVLine;
