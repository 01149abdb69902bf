#include "core/display_state.h"

std::int16_t lastX = 639, lastY = 349, midX = 319, midY = 174, colorMask = 15;

LineRoutine drawHLine = nullptr;
LineRoutine drawVLine = nullptr;
