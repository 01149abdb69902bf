// Set-up shared by the compute tests: the start-up's two buffers, a backend
// that delivers keys at chosen polls and counts beeps, and a recorder for
// drawHLine calls.
#pragma once

#include <cstdint>
#include <vector>

#include "core/data_block.h"
#include "pc/backend.h"

// Allocates screenRecord and firstBlock once (outside the heap budget), and
// empties the store.
void setUpRunStore();

// Reads every run of the chain from firstBlock.
std::vector<DepthRun> allRuns();
std::int64_t histogramSum();
// The histogram count of a depth by value: the packed record's counts are not
// aligned for a reference, which is what the test macros would bind.
std::int32_t histogramCount(int depth);

// Keys are delivered when the driver polls: `atPoll` counts polls from 1.
class ScriptedBackend final : public pc::Backend {
public:
    struct ScriptedKey {
        int atPoll;
        std::uint8_t character;
        std::uint8_t scanCode;
    };
    std::vector<ScriptedKey> keys;
    int polls = 0;
    int beeps = 0;

    void attach(const pc::Adapter&) override {}
    void present(const pc::Adapter&) override {}
    pc::InputEvent nextEvent(pc::InputNeed need) override;
    std::uint64_t monotonicMicros() override { return micros_; }
    pc::WallTime localTime() override { return {2024, 5, 6, 7, 8, 9, 10}; }
    void sleepMicros(std::uint64_t micros) override { micros_ += micros; }
    void tone(int hertz, int milliseconds) override;

private:
    std::uint64_t micros_ = 0;
};

// Installs a fresh ScriptedBackend with an empty keyboard queue.
ScriptedBackend& installScriptedBackend();

struct HLineCall {
    std::uint16_t x, y, count, color;
    bool operator==(const HLineCall&) const = default;
};
// Installs a drawHLine that records its calls (and a drawVLine that draws
// nothing) for a screen of width x height.
std::vector<HLineCall>& recordHLines(int width, int height);
