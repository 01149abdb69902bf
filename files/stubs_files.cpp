// STUB: replaced by the data-file subsystem.
#include "shell/globals.h"
#include "shell/platform/pc.h"
#include "files/data_file.h"
#include "files/file_screen.h"

void writeDataFile(std::string_view) {}
void readDataFile(std::string_view, std::uint16_t& result) { result = 2; }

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

void runFileScreen() { placeholderScreen("FILE"); }

#include "files/picture_export.h"
bool exportCurrentPicturePng(const std::string&, std::string& error) {
    error = "not available yet";
    return false;
}
