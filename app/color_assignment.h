// The pieces of the colour commands that work on the tables alone, without
// drawing: so the statistical walk can be checked for a known threshold.
#pragma once

enum class RotateDirection { Down, Up };  // "A" downwards, "B" upwards

// t = r * lastX * lastY / (colorMask + 1), held in single precision.
float statisticalThreshold(double r);
// The statistical walk from maxDepth down to the record's minDepth with the
// threshold t, writing the colour map (no redraw).
void assignColorsByThreshold(float threshold);
// One step of the palette rotation over entries 1 to 255 (no apply).
void rotatePaletteOnce(RotateDirection direction);
