// STUB: replaced by the VIEW screen, the frame cursor and the help screen.
#include "view/cursor.h"
#include "view/help_screen.h"
#include "view/view_screen.h"

void runViewScreen() {}
void magnify() {}
void updateCursor() {}
void drawCursorBox(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
MouseSample readMouse() { return {0, 0, 0}; }
void computeCursorFrame() {}
void showHelp() {}
