// The keyboard BIOS's view of a browser key press (KeyboardEvent.code, .key
// and the modifier state): its character, or 0 and its scan code, as the
// window edition gives them.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/event_queue.h"

namespace pc::web {

struct KeyModifiers {
    bool shift = false, ctrl = false, alt = false, capsLock = false, numLock = false;
};

// `code` names the key's position (US layout), `key` what the desktop layout
// puts on it; letters follow the layout, everything else the position. The
// keypad gives digits with Shift or NumLock; Shift with a grey cursor key
// gives the keypad digit of that key too; Ctrl+P is a second Ctrl+PrtSc, and
// so is F9, which the browser leaves to the page.
BiosKey mapKey(std::string_view code, std::string_view key, KeyModifiers modifiers);

}  // namespace pc::web
