// STUB: replaced by the display subsystem.
#include "display/palette.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"

void setVideoMode(std::uint8_t) {}
void setXorDrawing(bool) {}
void drawRuler() {}
void applyPalette() {}
void randomColorSet(bool) {}
void plotRow(std::uint16_t&, std::uint16_t) {}
void redrawPicture() {}
