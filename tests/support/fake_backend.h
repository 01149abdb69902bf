// The one backend of the unit tests: a virtual clock that sleeping advances,
// a settable wall time, keys that arrive in order or at chosen polls, a
// choice of what a read gets once the keys have run out, counts of polls,
// beeps and presents, the DAC at each present when asked, and a hook at sleeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/backend.h"

class FakeBackend final : public pc::Backend {
public:
    // An extended key is {0, scan code}.
    struct Key {
        std::uint8_t character = 0;
        std::uint8_t scanCode = 0;
    };
    // A key that arrives at the `poll`-th poll after it was given (1: the next one).
    struct KeyAtPoll {
        int poll = 0;
        std::uint8_t character = 0;
        std::uint8_t scanCode = 0;
    };
    // What a read (a wait for input) gets when no key is left to give.
    enum class WhenKeysRunOut {
        Nothing,      // no event: a test that waits then would hang, so it must not wait
        Escape,       // Esc, which leaves any screen
        NoteAndLeave  // ranOutOfKeys is set, then Enter and "Q" by turns, to end a line and leave
    };
    using Dac = std::array<std::uint8_t, 256 * 3>;

    // ---- settings ----
    pc::WallTime wallTime{2024, 5, 6, 7, 8, 9, 10};
    WhenKeysRunOut whenKeysRunOut = WhenKeysRunOut::Escape;
    // Once the keys have run out the user closes the window: while the program
    // is idle or reading, or while it polls busy (a generation running).
    bool closeWindowWhenIdle = false;
    bool closeWindowWhenBusy = false;
    bool tonesTakeTime = true;  // a tone advances the clock by its length
    bool captureDac = false;    // keep a copy of the DAC at every present
    // Called with the length of every sleep before the clock advances.
    std::function<void(std::uint64_t micros)> onSleep;

    // ---- keys ----
    // Keys delivered in order, one at each request for input.
    void type(std::vector<Key> keys);
    // A key that arrives at the `poll`-th poll from now; a read that comes
    // before it gets it at once.
    void keyAtPoll(int poll, std::uint8_t character, std::uint8_t scanCode = 0);
    void keysAtPolls(const std::vector<KeyAtPoll>& keys);
    bool ranOutOfKeys = false;

    // ---- what happened ----
    int polls = 0;  // requests for input, reads included
    int beeps = 0;  // tones of 880 Hz for 400 ms
    int presents = 0;
    std::vector<Dac> dacAtPresent;
    std::uint64_t now = 0;  // the virtual clock in microseconds
    void resetCounts();

    // ---- pc::Backend ----
    void attach(const pc::Adapter&) override {}
    void present(const pc::Adapter& adapter) override;
    pc::InputEvent nextEvent(pc::InputNeed need) override;
    std::uint64_t monotonicMicros() override { return now; }
    pc::WallTime localTime() override { return wallTime; }
    void sleepMicros(std::uint64_t micros) override;
    void tone(int hertz, int milliseconds) override;

private:
    struct Pending {
        int pollsLeft;
        Key key;
    };
    std::vector<Key> typed_;
    std::size_t nextTyped_ = 0;
    std::vector<Pending> pending_;
    bool enterNext_ = true;
};

// Installs a fresh FakeBackend (the previous one is discarded) with an empty
// keyboard, and returns it for the test to configure.
FakeBackend& installFakeBackend();

// Typed text as keys, with Enter at the end.
std::vector<FakeBackend::Key> typed(const std::string& text);
