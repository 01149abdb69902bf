// Helpers for a backend's queue of input events.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/backend.h"

namespace pc {

// Queues mouse motion in mickeys with the buttons held; motion with unchanged
// buttons joins the motion still waiting at the end of the queue, each
// counter held within 16 bits.
void queueMouseMotion(std::deque<InputEvent>& events, int dx, int dy, std::uint8_t buttons);

}  // namespace pc
