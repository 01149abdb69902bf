// STUB: replaced by the video modes and the palette.
#include "display/palette.h"
#include "display/video_modes.h"

void setVideoMode(std::uint8_t) {}
void setXorDrawing(bool) {}
void drawRuler() {}
void applyPalette() {}
void randomColorSet(bool) {}
