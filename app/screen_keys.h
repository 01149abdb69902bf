// Every key of every screen in one list per screen, taken from the screens'
// own key tables: for the web page's on-screen keys and hints and for the
// check of the man page. The screens dispatch from their tables; this only
// reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenKey {
    std::uint8_t key;   // the character (a letter upper case), or an extended key's scan code
    bool extended;      // an extended key: readKey gives 0, then `key`
    const char* label;  // a word or two for an on-screen key; nullptr: an alternative not shown there
};

// The keys of the INFO, VIEW or FILE screen (the values of `screenState`), in
// the order of the screen's table; none for another value.
std::vector<ScreenKey> screenKeys(std::uint8_t screen);
// The keys of a line being typed (a name, a depth, the data path) besides
// the characters: Enter, Backspace and Escape.
std::vector<ScreenKey> lineEntryKeys();

// The key's name as the man page writes it: "M", "5", "Enter", "Esc", "Left",
// "PgUp", "F1", "Ctrl+PrtSc".
std::string keyName(const ScreenKey& key);
