// The keyboard BIOS's view of a key press: its character, or 0 and its scan code.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "pc/event_queue.h"

namespace pc::sdl {

// Characters follow the US keyboard of a PC without a keyboard driver, except
// letters, which follow the desktop layout. The keypad gives digits with Shift
// or NumLock; Shift with a grey cursor key gives the keypad digit of that key
// too (keyboards without a keypad); Ctrl+P is a second Ctrl+PrtSc.
BiosKey mapKey(const SDL_Keysym& key);

}  // namespace pc::sdl
