#include "core/cursor_state.h"

#include "core/start_settings.h"

std::int16_t cursorX = 319, cursorY = 174, cursorHalfHeight = kStartCursorHalfHeight;
CursorBox drawnBox{};

double cursorCenterX = 0.0, cursorCenterY = 0.0, cursorLength = 0.0;

bool cursorShown = false;
bool cursorDrawn = false;
bool mouseAbsent = true;
