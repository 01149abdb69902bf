// A backend for the display tests: a virtual clock that sleeping advances,
// and a copy of the DAC at every present (the services present at each retrace).
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "pc/backend.h"

class RecordingBackend : public pc::Backend {
public:
    using Dac = std::array<std::uint8_t, 256 * 3>;
    std::vector<Dac> dacAtPresent;
    std::uint64_t now = 0;

    void attach(const pc::Adapter&) override {}
    void present(const pc::Adapter& adapter) override {
        Dac copy;
        std::memcpy(copy.data(), adapter.dac, copy.size());
        dacAtPresent.push_back(copy);
    }
    pc::InputEvent nextEvent(pc::InputNeed) override { return {}; }
    std::uint64_t monotonicMicros() override { return now; }
    pc::WallTime localTime() override { return {2024, 1, 1, 12, 0, 0, 0}; }
    void sleepMicros(std::uint64_t micros) override { now += micros; }
    void tone(int, int milliseconds) override { now += static_cast<std::uint64_t>(milliseconds) * 1000; }
};
