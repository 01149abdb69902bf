#include "core/cursor_state.h"

#include "core/start_settings.h"

// The cursor starts at the centre of the start-up mode, where start-up puts it.
std::int16_t cursorX = kStartMidX, cursorY = kStartMidY, cursorHalfHeight = kStartCursorHalfHeight;
CursorBox drawnBox{};

double cursorCenterX = 0.0, cursorCenterY = 0.0, cursorLength = 0.0;

bool cursorShown = false;
bool cursorDrawn = false;
bool mouseAbsent = true;
