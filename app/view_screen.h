#pragma once

#include <cstdint>
#include <span>

// One row of the VIEW screen's key table: a key, the command it runs and its
// line on the help page. A row without a command is a line of the help page
// only; a row without a help line is a key the help page does not list.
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
// The table, in the order of the help page.
std::span<const ViewKey> viewKeys();

void runViewScreen();
// Makes the frame under the cursor the current frame and generates it; a
// frame that would not be finite is refused with a beep (false).
bool magnify();
// True while the VIEW screen generates a picture ("G", "M" or on entry):
// the picture is then incomplete although pictureValid is already set.
bool generationRunning();
// Called after each generation that ends with a complete picture; none at
// start. The web edition keeps the picture there, since its tab can end at
// any moment.
void setPictureCompletedHook(void (*hook)());
