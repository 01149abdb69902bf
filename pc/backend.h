// The small interface a backend implements: present the emulated display,
// hand over input events, tell time, sleep and play a tone. Nothing else.
// Everything above it (the PC services) is written once.
#pragma once

#include <cstdint>

#include "pc/adapter.h"

namespace pc {

struct WallTime {
    int year, month, day, hour, minute, second, hundredths;
};

// What the program is doing when it asks for input: blocked in a read,
// polling with nothing drawn, played or printed since its previous poll, or
// polling while busy (generating, rotating the palette, printing).
enum class InputNeed { Waiting, IdlePoll, BusyPoll };

struct InputEvent {
    // Quit: the user closed the window (or the host asked the program to end).
    // InputEnded: the backend has no more input for a program that waits for
    // some (a used-up script); the backend has said why on stderr.
    enum class Kind { None, Key, Mouse, Quit, InputEnded };
    Kind kind = Kind::None;
    std::uint8_t character = 0;  // 0 for an extended key, then scanCode follows
    std::uint8_t scanCode = 0;
    std::int16_t dx = 0, dy = 0;  // mouse motion in mickeys (one per emulated pixel)
    std::uint8_t buttons = 0;     // bit 0 left, bit 1 right
};

class Backend {
public:
    virtual ~Backend() = default;
    // Called once when the backend is installed; the adapter outlives the backend's use.
    virtual void attach(const Adapter& adapter) = 0;
    // Shows the adapter's current state (called at retraces and when input is awaited).
    virtual void present(const Adapter& adapter) = 0;
    // The next input event, or Kind::None. With InputNeed::Waiting it blocks until one comes.
    virtual InputEvent nextEvent(InputNeed need) = 0;
    virtual std::uint64_t monotonicMicros() = 0;
    virtual WallTime localTime() = 0;
    virtual void sleepMicros(std::uint64_t micros) = 0;
    // A square-wave tone; returns after `milliseconds`.
    virtual void tone(int hertz, int milliseconds) = 0;
};

// Installs the backend the PC services run on (before startUp).
void installBackend(Backend& backend);
Backend& backend();

}  // namespace pc
