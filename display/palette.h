#pragma once

// Loads the current palette into the adapter for the current mode.
void applyPalette();
// A new random colour set for the current mode ("R": unsorted, "S": sorted).
void randomColorSet(bool sorted);
