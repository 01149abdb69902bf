/*
 * Defines shared text tables; the two mode names both fill nine columns.
 */
#include "core/constants.h"

const char* const computeModeNames[2] = {"reals.   ", "integers."};

const char magnitudeLetters[8] = " KMGTQD";
