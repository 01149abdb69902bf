#include "pc/event_queue.h"

#include <algorithm>

namespace pc {

namespace {
std::int16_t clampedSum(int a, int b) { return static_cast<std::int16_t>(std::clamp(a + b, -32768, 32767)); }
}  // namespace

void queueMouseMotion(std::deque<InputEvent>& events, int dx, int dy, std::uint8_t buttons) {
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
