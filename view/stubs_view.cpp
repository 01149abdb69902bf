// STUB: replaced by the VIEW screen, the frame cursor and the help screen.
#include "shell/globals.h"
#include "shell/platform/pc.h"
#include "view/cursor.h"
#include "view/help_screen.h"
#include "view/view_screen.h"


namespace {
// Shows the screen's name and returns on Q (quit) until the screen is built.
void placeholderScreen(const char* name) {
    pc::console::clrScr();
    pc::console::write(name);
    for (;;) {
        lastKey = pc::readKey();
        if (lastKey == 'q' || lastKey == 'Q') {
            screenState = kQuit;
            return;
        }
    }
}
}  // namespace

void runViewScreen() { placeholderScreen("VIEW"); }
void magnify() {}
void updateCursor() {}
void drawCursorBox(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
MouseSample readMouse() { return {0, 0, 0}; }
void computeCursorFrame() {}
void showHelp() {}
