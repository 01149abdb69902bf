// One key of a screen as the key tables give it to app/screen_keys.h.
#pragma once

#include <cstdint>

struct ScreenKey {
    std::uint8_t key;   // the character (a letter upper case), or an extended key's scan code
    bool extended;      // an extended key: readKey gives 0, then `key`
    const char* label;  // a word or two for an on-screen key; nullptr: an alternative not shown there
};
