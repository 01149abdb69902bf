// The colours a VGA BIOS loads when it sets a video mode.
#pragma once

#include <cstdint>

#include "pc/adapter.h"

namespace pc {
// Loads the DAC, the 16 palette registers and the CGA palette select as a VGA
// BIOS leaves them after setting a mode of colour model `colors`.
void loadBiosDefaultColors(Adapter& adapter, ColorModel colors);
}  // namespace pc
