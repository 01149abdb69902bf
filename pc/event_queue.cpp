/*
 * Appends key presses and mouse motion to a queue the caller owns, weighing each new event against
 * what still waits there and keeping no state in between.
 */
#include "pc/event_queue.h"

#include <algorithm>

namespace pc {

namespace {

constexpr std::size_t kKeyBufferSize = 15;

// Added as int before clamping: 32760 + 20 gives 32767 instead of wrapping negative.
std::int16_t clampedSum(int a, int b) { return static_cast<std::int16_t>(std::clamp(a + b, -32768, 32767)); }

}  // namespace

void queueBiosKey(std::deque<InputEvent>& events, const BiosKey& key, bool repeat) {
    if (key.kind == BiosKey::Kind::None) return;
    if (repeat) {
        // Only key events count towards the limit, so waiting mouse motion costs a held key no
        // repeats.
        const auto waiting = std::count_if(events.begin(), events.end(),
                                           [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key; });
        if (static_cast<std::size_t>(waiting) >= kKeyBufferSize) return;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    if (key.kind == BiosKey::Kind::Character) {
        event.character = key.value;
    } else {
        event.character = 0;
        event.scanCode = key.value;
    }
    events.push_back(event);
}

void queueMouseMotion(std::deque<InputEvent>& events, int dx, int dy, std::uint8_t buttons) {
    // Only the last event can be joined, so motion never moves across a key press or a button
    // change.
    if (!events.empty() && events.back().kind == InputEvent::Kind::Mouse && events.back().buttons == buttons) {
        InputEvent& last = events.back();
        last.dx = clampedSum(last.dx, dx);
        last.dy = clampedSum(last.dy, dy);
        return;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.dx = clampedSum(0, dx);
    event.dy = clampedSum(0, dy);
    event.buttons = buttons;
    events.push_back(event);
}

}  // namespace pc
