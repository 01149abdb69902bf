// A backend for unit tests: a virtual clock, a count of beeps and presents,
// and one key that arrives at a chosen poll of the keyboard.
#pragma once

#include <cstdint>

#include "pc/backend.h"
#include "pc/test_hooks.h"

class FakeBackend : public pc::Backend {
public:
    // The key arrives at the `poll`-th poll from now (1: the next one); 0: never.
    void keyAtPoll(int poll, std::uint8_t character) {
        pollsLeft = poll;
        key = character;
    }
    void resetCounts() {
        polls = beeps = presents = 0;
    }

    void attach(const pc::Adapter&) override {}
    void present(const pc::Adapter&) override { ++presents; }
    pc::InputEvent nextEvent(pc::InputNeed need) override {
        ++polls;
        pc::InputEvent event;
        if (pollsLeft > 0 && --pollsLeft == 0) {
            event.kind = pc::InputEvent::Kind::Key;
            event.character = key;
        } else if (need == pc::InputNeed::Waiting) {
            event.kind = pc::InputEvent::Kind::Key;  // a test never waits for long
            event.character = 0x1B;
        }
        return event;
    }
    std::uint64_t monotonicMicros() override { return now; }
    pc::WallTime localTime() override { return {2024, 5, 17, 10, 30, 15, 0}; }
    void sleepMicros(std::uint64_t micros) override { now += micros; }
    void tone(int hertz, int milliseconds) override {
        if (hertz == 880 && milliseconds == 400) ++beeps;
        now += static_cast<std::uint64_t>(milliseconds) * 1000;
    }

    int polls = 0;
    int beeps = 0;
    int presents = 0;
    std::uint64_t now = 0;

private:
    int pollsLeft = 0;
    std::uint8_t key = 0;
};

// Installs one FakeBackend for the whole test binary, with an empty keyboard.
inline FakeBackend& installFakeBackend() {
    static FakeBackend* backend = [] {
        auto* made = new FakeBackend;
        pc::installBackend(*made);
        return made;
    }();
    pc::installBackend(*backend);
    pc::testing::resetInput();
    backend->keyAtPoll(0, 0);
    backend->resetCounts();
    return *backend;
}
