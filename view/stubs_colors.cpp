// STUB: replaced by the colour commands.
#include "view/color_commands.h"

void restoreColors() {}
void rotatePalette(RotateDirection) {}
void showColorBars() {}
void assignColorsCyclic() {}
void assignColorsStatistical() {}
