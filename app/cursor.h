// The frame cursor of the VIEW screen.
#pragma once

#include <cstdint>

struct MouseSample {
    std::int8_t dx, dy;
    std::uint8_t buttons;
};

void updateCursor();
void drawCursorBox(std::int16_t x, std::int16_t y, std::int16_t h, std::int16_t w);
MouseSample readMouse();
void computeCursorFrame();
