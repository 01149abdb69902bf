// Video modes, the two drawing primitives of each mode family, XOR drawing
// and the generation ruler.
#pragma once

#include <cstdint>

void setVideoMode(std::uint8_t mode);  // 0 text, 1 to 6 graphics
void setXorDrawing(bool on);
void drawRuler();
