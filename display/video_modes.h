// Setting the text mode or a graphics mode of the mode table, XOR drawing and
// the generation ruler.
#pragma once

#include <cstdint>

#include "display/mode_table.h"

void setVideoMode(std::uint8_t mode);  // 0 text, else a mode number of the mode table
// The graphics mode setVideoMode last set; the text mode keeps it. Before the
// first mode set, the mode the program's globals start in.
const VideoMode& currentVideoMode();
void setXorDrawing(bool on);
void drawRuler();
