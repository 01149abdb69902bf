// One row of the VIEW screen's key table (app/view_screen.cpp), which the help
// page (app/help_screen.h) prints too.
#pragma once

#include <cstdint>

// A key, the command it runs and its line on the help page. A row without a
// command is a line of the help page only; a row without a help line is a
// key the help page does not list.
struct ViewKey {
    std::uint8_t key;      // the character (a letter upper case), or an extended key's scan code
    bool extended;         // an extended key: readKey gives 0, then `key`
    bool cursorOnly;       // works only while the cursor is shown
    void (*command)();     // nullptr: a help line only
    const char* helpLine;  // nullptr: not on the help page
    // A word or two for the web page's on-screen key; nullptr for a key that
    // is another way to the same command (F1 for H, the digits for Shift and
    // a cursor key), which the page does not show.
    const char* label = nullptr;
};
