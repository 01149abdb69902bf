// Hooks for tests: provoke failures the host rarely gives on demand.
#pragma once

#include <cstddef>

namespace pc::testing {

// After `goodRecords` more successful writeRecord calls, every further write of
// the current or a later data file fails, as on a full disk; -1 switches this off.
void failDataFileWrites(int goodRecords);
// Makes the heap budget `bytes` with nothing allocated (the default budget is
// restored by passing pc::kHeapBudget).
void setHeapBudget(std::size_t bytes);
// Empties the keyboard queue and the mouse counters.
void resetInput();

}  // namespace pc::testing
