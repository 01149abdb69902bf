#pragma once

// The live palette and colour map become the ScreenRecord's saved ones;
// nothing is shown yet.
void takeSavedColors();
// Loads the current palette into the adapter for the current mode.
void applyPalette();
// A new random colour set for the current mode ("R": unsorted, "S": sorted).
void randomColorSet(bool sorted);
