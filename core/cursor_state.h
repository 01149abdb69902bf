// The frame cursor of the VIEW screen, the frame it stands for, and whether a
// mouse can move it.
#pragma once

#include <cstdint>

extern std::int16_t cursorX, cursorY, cursorHalfHeight;
struct CursorBox {
    std::int16_t x, y, halfHeight, halfWidth;
};
extern CursorBox drawnBox;

extern double cursorCenterX, cursorCenterY, cursorLength;

extern bool cursorShown;
extern bool cursorDrawn;
extern bool mouseAbsent;
