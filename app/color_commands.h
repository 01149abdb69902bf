/*
 * Rotation only reloads the palette, while both assignments rewrite the colour map and redraw.
 */
#pragma once

enum class RotateDirection { Down, Up };  // "A" downwards, "B" upwards

void restoreColors();
void rotatePalette(RotateDirection direction);
void showColorBars();
void assignColorsCyclic();
void assignColorsStatistical();
