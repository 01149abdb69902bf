/*
 * Writes heads and messages to the console and builds box lines; currentBuild must be set before a
 * head is written.
 */
#include "app/screen_chrome.h"

#include "app/compute_settings.h"
#include "pc/pc.h"

namespace chrome {

void writeScreenHead(std::string_view screenName) {
    pc::console::gotoXY(1, 1);
    pc::console::writeLn(currentBuild->title);
    pc::console::writeLn();
    pc::console::writeLn(std::string(33, ' ') + std::string(screenName));
}

// With the 8-character label " STATUS " the line is 1 + 34 + 8 + 36 + 1 = 80 characters.
std::string boxTop(std::string_view label) {
    std::string line = "\xC9";
    line.append(34, '\xCD');
    line += label;
    line.append(36, '\xCD');
    line += '\xBB';
    return line;
}

void showTimedMessage(int column, int row, std::string_view message) {
    pc::console::gotoXY(column, row);
    pc::console::writeGlyphs(message);
    pc::console::clrEol();
    pc::delay(kMessageMillis);
    pc::console::gotoXY(column, row);
    pc::console::clrEol();
}

}  // namespace chrome
