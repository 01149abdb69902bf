#pragma once

#include <cstdint>

#include "pc/adapter.h"

// The live palette and colour map become the ScreenRecord's saved ones;
// nothing is shown yet.
void takeSavedColors();
// Loads the current palette into the adapter for the current mode.
void applyPalette();
// Loads `colors` into the colour registers of `adapter` as applyPalette
// loads the palette in a mode of the adapter's colour model: every triple
// into the DAC (256 colours), or the first byte of the first 16 entries into
// the palette registers.
void loadPalette(pc::Adapter& adapter, const std::uint8_t (&colors)[256][3]);
// A new random colour set for the current mode ("R": unsorted, "S": sorted).
void randomColorSet(bool sorted);
