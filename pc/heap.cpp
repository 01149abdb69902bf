// The heap: real memory, handed out within a budget of its own so that the
// free amount means something and an allocation can fail cleanly.
#include <new>

#include "pc/pc.h"
#include "pc/test_hooks.h"

namespace pc {

namespace {
std::size_t budgetLeft = kHeapBudget;

std::size_t charge(std::size_t bytes) { return (bytes + 15) / 16 * 16; }
}  // namespace

void* heapAllocate(std::size_t bytes) {
    const std::size_t cost = charge(bytes == 0 ? 1 : bytes);
    if (cost > budgetLeft) return nullptr;
    void* block = ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
    if (block == nullptr) return nullptr;
    budgetLeft -= cost;
    return block;
}

void heapRelease(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    ::operator delete(block);
    budgetLeft += charge(bytes == 0 ? 1 : bytes);
    if (budgetLeft > kHeapBudget) budgetLeft = kHeapBudget;
}

std::size_t heapFreeBytes() { return budgetLeft; }

namespace testing {
void setHeapBudget(std::size_t bytes) { budgetLeft = bytes; }
}  // namespace testing

}  // namespace pc
