// The heap's own budget: the free amount in bytes, and allocations that fail
// cleanly when it is spent.
#include <gtest/gtest.h>

#include <vector>

#include "pc/pc.h"
#include "pc/test_hooks.h"

namespace {

TEST(Heap, BuffersAreChargedFromTheBudgetUntilItIsSpent) {
    pc::testing::setHeapBudget(pc::kHeapBudget);
    EXPECT_EQ(pc::heapFreeBytes(), 16u * (45056 + 16));
    std::vector<void*> buffers;
    while (void* buffer = pc::heapAllocate(45056)) buffers.push_back(buffer);
    EXPECT_EQ(buffers.size(), 16u);
    EXPECT_EQ(pc::heapFreeBytes(), 16u * 16);
    EXPECT_EQ(pc::heapAllocate(45056), nullptr);  // a failure changes nothing
    EXPECT_EQ(pc::heapFreeBytes(), 16u * 16);

    pc::heapRelease(buffers.back(), 45056);
    buffers.pop_back();
    EXPECT_EQ(pc::heapFreeBytes(), 45056u + 16 * 16);
    void* again = pc::heapAllocate(45056);
    EXPECT_NE(again, nullptr);
    buffers.push_back(again);

    for (void* buffer : buffers) pc::heapRelease(buffer, 45056);
    EXPECT_EQ(pc::heapFreeBytes(), pc::kHeapBudget);
}

TEST(Heap, SizesAreRoundedUpToSixteenBytes) {
    pc::testing::setHeapBudget(pc::kHeapBudget);
    void* block = pc::heapAllocate(45064);  // a DataBlock with its chain link
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pc::heapFreeBytes(), pc::kHeapBudget - 45072);
    pc::heapRelease(block, 45064);
    pc::heapRelease(nullptr, 45064);  // nothing to give back
    EXPECT_EQ(pc::heapFreeBytes(), pc::kHeapBudget);
}

}  // namespace
