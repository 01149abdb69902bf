/*
 * Prepares the shared run store for a test and reads back what the tested code left there: the
 * chain's runs, the histogram and the horizontal lines drawn. It all goes through the globals
 * screenRecord and firstBlock, which must point at buffers before a run or a count is read.
 */
#include "tests/support/compute_support.h"

#include <memory>

#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/run_codec.h"
#include "core/run_store.h"
#include "pc/pc.h"
#include "pc/test_hooks.h"

void setUpRunStore() {
    // The statics own both buffers until the process ends; screenRecord and firstBlock only point
    // at them.
    static auto record = std::make_unique<ScreenRecord>();
    static auto block = std::make_unique<DataBlock>();
    // A chain left by the previous test goes back to the heap first (tests
    // unlink the blocks they linked by hand).
    if (firstBlock == block.get() && screenRecord == record.get()) resetRunStore();
    screenRecord = record.get();
    firstBlock = block.get();
    firstBlock->next = nullptr;
    firstBlock->image.used = 0;
    pc::testing::setHeapBudget(pc::kHeapBudget);
    resetRunStore();
}

void releaseStartUpBuffers() {
    pc::heapRelease(screenRecord, sizeof(ScreenRecord));
    pc::heapRelease(firstBlock, sizeof(DataBlock));
    screenRecord = nullptr;
    firstBlock = nullptr;
    pc::testing::setHeapBudget(pc::kHeapBudget);
}

std::vector<DepthRun> allRuns() {
    std::vector<DepthRun> runs;
    DataBlock* block = firstBlock;
    std::uint16_t pos = 0;
    DepthRun run;
    while (walkNextRun(block, pos, run)) runs.push_back(run);
    return runs;
}

std::int64_t histogramSum() {
    // Summed in 64 bits, so that a total beyond the 32-bit range still comes out right.
    std::int64_t sum = 0;
    for (int d = 0; d < kHistogramSize; ++d) sum += screenRecord->histogram[d];
    return sum;
}

std::int32_t histogramCount(int depth) { return screenRecord->histogram[depth]; }

namespace {
std::vector<HLineCall> hlineCalls;
void recordHLine(std::uint16_t x, std::uint16_t y, std::uint16_t count, std::uint16_t color) {
    hlineCalls.push_back({x, y, count, color});
}
void ignoreVLine(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) {}
}  // namespace

std::vector<HLineCall>& recordHLines(int width, int height) {
    hlineCalls.clear();
    // lastX and lastY are inclusive: a width of 320 gives lastX 319. The returned list is shared
    // by all calls and emptied by the next one.
    lastX = static_cast<std::int16_t>(width - 1);
    lastY = static_cast<std::int16_t>(height - 1);
    drawHLine = &recordHLine;
    drawVLine = &ignoreVLine;
    return hlineCalls;
}
