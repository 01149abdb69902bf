#include "core/constants.h"

const char* const videoModeNames[7] = {
    "",
    "S-VGA 640X480  256 colors",
    "VGA 640X480 16 colors    ",
    "VGA 320X200 256 colors   ",
    "EGA 640X350 16 colors    ",
    "CGA 320X200 4 colors     ",
    "CGA 640X200 2 colors     ",
};

const char* const computeModeNames[2] = {"reals.   ", "integers."};

const char magnitudeLetters[8] = " KMGTQD";
