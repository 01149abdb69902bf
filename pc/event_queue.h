// Helpers for a backend's queue of input events.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/backend.h"

namespace pc {

// The keyboard BIOS's view of a key press: its character, or 0 and its scan code.
struct BiosKey {
    enum class Kind { None, Character, Extended };
    Kind kind = Kind::None;
    std::uint8_t value = 0;  // the character, or the scan code of an extended key
};

// Queues a key press as the keyboard BIOS takes it: like its 15-key buffer,
// a held key (`repeat`) does not pile up presses the program has not taken
// yet; keys pressed one by one are all kept. A key of Kind::None is dropped.
void queueBiosKey(std::deque<InputEvent>& events, const BiosKey& key, bool repeat);

// Queues mouse motion in mickeys with the buttons held; motion with unchanged
// buttons joins the motion still waiting at the end of the queue, each
// counter held within 16 bits.
void queueMouseMotion(std::deque<InputEvent>& events, int dx, int dy, std::uint8_t buttons);

}  // namespace pc
