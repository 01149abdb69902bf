// Turns the adapter's state into the picture a person sees: colour indices
// through the DAC, the EGA palette registers or the CGA palette; text cells
// through the code page 437 font. Shared by the backends and snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/platform/adapter.h"

namespace pc {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, row-major
};

// Text mode: 720 x 400 (80 x 25 cells of 9 x 16 dots); graphics: the mode's
// native geometry. blinkVisible selects the phase of blinking text.
void renderFrame(const Adapter& adapter, bool blinkVisible, RgbImage& out);

// Writes an 8-bit RGB PNG; false on failure.
bool writePng(const std::string& path, const RgbImage& image);

}  // namespace pc
