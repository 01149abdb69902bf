// The colours: the DAC palette, the map from depth to colour, and whether
// the colour bars are on the screen.
#pragma once

#include <cstdint>

#include "core/screen_record.h"

extern std::uint8_t palette[256][3];
extern std::uint8_t colorMap[kHistogramSize];
extern bool colorBarsShown;
