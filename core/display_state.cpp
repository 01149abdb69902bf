/*
 * Defines the graphics mode's geometry and its two line routines, null at first.
 */
#include "core/display_state.h"

#include "core/start_settings.h"

std::int16_t lastX = kStartLastX, lastY = kStartLastY, midX = kStartMidX, midY = kStartMidY,
             colorMask = kStartColorMask;

LineRoutine drawHLine = nullptr;
LineRoutine drawVLine = nullptr;
