/*
 * Recolours the picture or toggles colour bars; only rotatePalette repeats until a key waits.
 */
#pragma once

#include "app/color_assignment.h"

void restoreColors();
void rotatePalette(RotateDirection direction);
void showColorBars();
void assignColorsCyclic();
void assignColorsStatistical();
