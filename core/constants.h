// Constant tables shared by several screens.
#pragma once

extern const char* const computeModeNames[2];  // "reals.   ", "integers."
extern const char magnitudeLetters[8];         // " KMGTQD"
