// Set-up shared by the compute tests: the start-up's two buffers and a
// recorder for drawHLine calls (the keys come from the FakeBackend).
#pragma once

#include <cstdint>
#include <vector>

#include "core/data_block.h"

// Allocates screenRecord and firstBlock once (outside the heap budget), and
// empties the store.
void setUpRunStore();

// Frees the start-up buffers of an earlier startUp in this process and gives
// the heap its whole budget again.
void releaseStartUpBuffers();

// Reads every run of the chain from firstBlock.
std::vector<DepthRun> allRuns();
std::int64_t histogramSum();
// The histogram count of a depth by value: the packed record's counts are not
// aligned for a reference, which is what the test macros would bind.
std::int32_t histogramCount(int depth);

struct HLineCall {
    std::uint16_t x, y, count, color;
    bool operator==(const HLineCall&) const = default;
};
// Installs a drawHLine that records its calls (and a drawVLine that draws
// nothing) for a screen of width x height.
std::vector<HLineCall>& recordHLines(int width, int height);
