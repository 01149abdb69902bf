/*
 * Defines the zeroed palette and depth-to-colour map, and the colour-bar flag.
 */
#include "core/color_state.h"

std::uint8_t palette[256][3]{};
std::uint8_t colorMap[kHistogramSize]{};
bool colorBarsShown = false;
