// STUB: replaced by the INFO screen.
#include "shell/globals.h"
#include "shell/platform/pc.h"
#include "shell/info_screen.h"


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

void runInfoScreen() { placeholderScreen("INFO"); }
void paintInfoField(int, int) {}
std::string formatMagnification(double) { return {}; }
