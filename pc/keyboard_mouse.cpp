// The keyboard BIOS's character stream and the mouse driver, fed by the
// backend's input events.
#include <cstdio>
#include <deque>

#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "pc/services_internal.h"
#include "pc/test_hooks.h"

namespace pc {

namespace {
std::deque<std::uint8_t> keyQueue;
// Mouse motion counters; kept wide so that a burst of motion never wraps.
long motionX = 0, motionY = 0;
std::uint16_t buttonState = 0;
bool mouseInstalled = true;
bool activitySincePoll = true;  // the first poll follows the program's start

std::int16_t takeCounter(long& counter) {
    const long clamped = counter < -32768 ? -32768 : (counter > 32767 ? 32767 : counter);
    counter = 0;
    return static_cast<std::int16_t>(clamped);
}

void logKey(const InputEvent& event) {
    char line[32];
    if (event.character == 0) {
        std::snprintf(line, sizeof line, "key 00h %02Xh", event.scanCode);
    } else {
        std::snprintf(line, sizeof line, "key %02Xh", event.character);
    }
    logEvent(line);
}

// Asks the backend once, presenting a changed frame first.
void askBackend(InputNeed need) {
    detail::presentIfChanged(need == InputNeed::BusyPoll);
    const InputEvent event = backend().nextEvent(need);
    // A mouse sample is only in the counters until the program reads them, so
    // the poll right after it is not an idle one: the sample is taken first.
    activitySincePoll = event.kind == InputEvent::Kind::Mouse;
    detail::takeEvent(event);
}
}  // namespace

namespace detail {
void markActivity() { activitySincePoll = true; }

void takeEvent(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::None: break;
        case InputEvent::Kind::Key:
            logKey(event);
            keyQueue.push_back(event.character);
            if (event.character == 0) keyQueue.push_back(event.scanCode);
            break;
        case InputEvent::Kind::Mouse: {
            char line[48];
            std::snprintf(line, sizeof line, "mouse %d %d %d", event.dx, event.dy, event.buttons);
            logEvent(line);
            if (mouseInstalled) {
                motionX += event.dx;
                motionY += event.dy;
                buttonState = event.buttons & 3;
            }
            break;
        }
        case InputEvent::Kind::Quit: logEvent("quit"); throw RunEnds{RunEnds::Cause::HostQuit};
        case InputEvent::Kind::InputEnded: throw RunEnds{RunEnds::Cause::InputEnded};
    }
}
}  // namespace detail

bool keyPressed() {
    if (keyQueue.empty()) {
        detail::reportPrinterFailures();
        askBackend(activitySincePoll ? InputNeed::BusyPoll : InputNeed::IdlePoll);
    }
    return !keyQueue.empty();
}

std::uint8_t readKey() {
    while (keyQueue.empty()) {
        if (detail::reportPrinterFailures()) {
            // A page is still on its way: look again shortly instead of
            // blocking, so that its failure is heard when it happens.
            askBackend(InputNeed::BusyPoll);
            if (keyQueue.empty()) backend().sleepMicros(20000);
        } else {
            askBackend(InputNeed::Waiting);
        }
    }
    const std::uint8_t character = keyQueue.front();
    keyQueue.pop_front();
    return character;
}

KeyPress readKeyPress() {
    const std::uint8_t character = readKey();
    if (character == 0) return {readKey(), true};
    return {character, false};
}

void setMouseInstalled(bool installed) {
    mouseInstalled = installed;
    if (!installed) {
        motionX = motionY = 0;
        buttonState = 0;
    }
}

int mouseReset() {
    motionX = motionY = 0;
    buttonState = 0;
    return mouseInstalled ? 2 : 0;
}

void mouseMotion(std::int16_t& dx, std::int16_t& dy) {
    dx = takeCounter(motionX);
    dy = takeCounter(motionY);
}

std::uint16_t mouseButtons() { return buttonState; }

namespace testing {
void resetInput() {
    keyQueue.clear();
    motionX = motionY = 0;
    buttonState = 0;
    activitySincePoll = true;
}
}  // namespace testing

}  // namespace pc
