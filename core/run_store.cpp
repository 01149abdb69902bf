// The depth run store: the DataBlock chain from firstBlock and the histogram
// in the ScreenRecord, which always counts exactly the stored pixels.
#include "core/run_store.h"

#include <cstring>
#include <new>

#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/picture_state.h"
#include "core/run_codec.h"
#include "pc/pc.h"

namespace {

// The image's link field as a file sees it: all zero in the last block only.
void setLinkField(DataBlock& block, bool linked) {
    std::memset(block.image.nextLink, 0, sizeof block.image.nextLink);
    if (linked) block.image.nextLink[0] = 1;
}

}  // namespace

DataBlock* allocateBlock() {
    void* memory = pc::heapAllocate(sizeof(DataBlock));
    if (memory == nullptr) return nullptr;
    // The run area is not cleared: its bytes past the used count mean nothing.
    DataBlock* block = new (memory) DataBlock;
    block->image.used = 0;
    setLinkField(*block, false);
    block->next = nullptr;
    return block;
}

void releaseBlock(DataBlock* block) {
    if (block == nullptr) return;
    block->~DataBlock();
    pc::heapRelease(block, sizeof(DataBlock));
}

void resetRunStore() {
    for (int depth = 0; depth < kHistogramSize; ++depth) screenRecord->histogram[depth] = 0;
    DataBlock* block = firstBlock->next;
    while (block != nullptr) {
        DataBlock* following = block->next;
        releaseBlock(block);
        block = following;
    }
    firstBlock->image.used = 0;
    firstBlock->next = nullptr;
    setLinkField(*firstBlock, false);
    appendBlock = firstBlock;
    screenRecord->blockCount = 1;
    colorBarsShown = false;
    cursorShown = false;
    cursorDrawn = false;
}

bool appendRun(std::uint16_t depth, std::uint16_t count) {
    // Depths are 13 bits; masking keeps the histogram index and the depth
    // field in step even if a caller broke the 0..kMaxDepthLimit precondition.
    depth &= kDepthMask;
    DataBlock* block = appendBlock;
    if (block->image.used > blockFillLimit) {
        // blockCount is a byte: a chain it cannot count is refused like a
        // block the heap cannot supply. Nothing is counted or written then.
        if (screenRecord->blockCount == 0xFF) return false;
        DataBlock* fresh = allocateBlock();
        if (fresh == nullptr) return false;
        block->next = fresh;
        setLinkField(*block, true);
        appendBlock = fresh;
        block = fresh;
        screenRecord->blockCount = static_cast<std::uint8_t>(screenRecord->blockCount + 1);
    }
    const std::int32_t counted = screenRecord->histogram[depth];
    screenRecord->histogram[depth] = static_cast<std::int32_t>(static_cast<std::uint32_t>(counted) + count);
    const std::uint16_t used = block->image.used;
    block->image.used = static_cast<std::uint16_t>(used + encodeRun(block->image.runs + used, depth, count));
    return true;
}

bool readNextRun(std::uint16_t& pos, DepthRun& run) { return walkNextRun(currentBlock, pos, run); }
