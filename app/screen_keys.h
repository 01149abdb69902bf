// Every key of every screen in one list per screen, taken from the screens'
// own key tables: for the web page's on-screen keys and hints and for the
// check of the man page. The screens dispatch from their tables; this only
// reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/screen_key.h"

// The keys of the INFO, VIEW or FILE screen (the values of `screenState`), in
// the order of the screen's table; none for another value.
std::vector<ScreenKey> screenKeys(std::uint8_t screen);
// The keys of a line being typed (a name, a depth, the data path) besides
// the characters: Enter, Backspace and Escape.
std::vector<ScreenKey> lineEntryKeys();

// The key's name as the man page writes it: "M", "5", "Enter", "Esc", "Left",
// "PgUp", "F1", "Ctrl+PrtSc".
std::string keyName(const ScreenKey& key);
