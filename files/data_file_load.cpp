/*
 * Reads a data file in two stages, so that the held picture changes only once the whole file has
 * been checked. Reading walks the records in order, letting a callback choose where each later
 * block is stored; the staged reader's callback takes heap blocks first, then plain images that
 * count on reusing the held chain's own blocks. Taking over links the heap blocks into the chain,
 * copies the plain images into reused blocks and then refreshes the live globals from the new
 * record. A successful read must come first, and each one serves a single takeover.
 */
#include "files/data_file_load.h"

#include <cstring>

#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "display/palette.h"
#include "files/data_file_check.h"

namespace {

LoadFault damaged(std::string reason) { return {kDataFileDamaged, std::move(reason)}; }

// The blocks of the held chain after the first.
std::vector<DataBlock*> heldExtraBlocks() {
    std::vector<DataBlock*> extra;
    // The first block is never spare: takeOver keeps it in place and overwrites its image.
    for (DataBlock* block = firstBlock->next; block != nullptr; block = block->next) extra.push_back(block);
    return extra;
}

}  // namespace

StagedDataFile::StagedDataFile()
    : record_(std::make_unique<ScreenRecord>()), first_(std::make_unique<DataBlockImage>()) {}

StagedDataFile::~StagedDataFile() {
    // takeOver clears budgetBlock for each block it links into the chain, so only blocks still
    // staged are released here.
    for (Staged& staged : blocks_)
        if (staged.budgetBlock != nullptr) releaseBlock(staged.budgetBlock);
}

LoadFault readDataFileRecords(RecordSource& source, ScreenRecord& record, DataBlockImage& first,
                              const BlockImageFor& imageFor) {
    if (source.readRecord(&record) != kBufferBytes) return damaged("the file ends inside record 1");
    if (std::string fault = headerFault(record); !fault.empty()) return damaged(std::move(fault));
    if (source.readRecord(&first) != kBufferBytes) return damaged("the file ends inside block 1");
    if (std::string fault = blockFault(first); !fault.empty()) return damaged("block 1: " + fault);
    auto scratch = std::make_unique<DataBlockImage>();
    bool more = linkAnnouncesBlock(first);
    for (int number = 2; more; ++number) {
        // Block 1 was read above, so a link in block 255 makes number 256 and ends the loop before
        // another read. This bounds the loop for any input and keeps the block count within one
        // byte.
        if (number > kMaxChainBlocks)
            return damaged("the links announce more than " + std::to_string(kMaxChainBlocks) + " blocks");
        DataBlockImage* image = imageFor(number);
        // Blocks the caller does not keep all share this one image, each overwriting the one
        // before, so they are still checked without using more memory.
        if (image == nullptr) image = scratch.get();
        if (source.readRecord(image) != kBufferBytes)
            return damaged("the file ends inside block " + std::to_string(number));
        if (std::string fault = blockFault(*image); !fault.empty())
            return damaged("block " + std::to_string(number) + ": " + fault);
        more = linkAnnouncesBlock(*image);
    }
    return {};
}

LoadFault readDataFileRecord(RecordSource& source, ScreenRecord& record) {
    auto first = std::make_unique<DataBlockImage>();
    // Giving no image for any block sends them all through the scratch image; the first block's
    // image is dropped on return.
    return readDataFileRecords(source, record, *first, [](int) { return nullptr; });
}

LoadFault StagedDataFile::read(RecordSource& source) {
    // Blocks held aside must fit into the held chain's blocks when it is replaced.
    const std::size_t roomAside = heldExtraBlocks().size();
    std::size_t heldAside = 0;
    bool outOfRoom = false;
    const LoadFault fault = readDataFileRecords(source, *record_, *first_, [&](int) -> DataBlockImage* {
        if (outOfRoom) return nullptr;
        Staged staged;
        DataBlockImage* image = nullptr;
        staged.budgetBlock = allocateBlock();
        if (staged.budgetBlock != nullptr) {
            staged.budgetBlock->next = nullptr;
            image = &staged.budgetBlock->image;
        } else if (heldAside < roomAside) {
            staged.asideImage = std::make_unique<DataBlockImage>();
            image = staged.asideImage.get();
            ++heldAside;
        } else {
            outOfRoom = true;  // keep reading to tell a damaged file from a large one
            return nullptr;
        }
        // The order of this list is the file order, which takeOver follows when it links the
        // chain.
        blocks_.push_back(std::move(staged));
        return image;
    });
    // Damage is reported ahead of lack of room, even when both were met. Blocks staged so far stay
    // in the list until the destructor.
    if (fault.code != 0) return fault;
    if (outOfRoom) return {kDataFileTooLarge, "the picture does not fit into the memory left"};
    read_ = true;
    return {};
}

bool StagedDataFile::takeOver() {
    if (!read_) return false;
    // The held chain's blocks are reused for what was held aside.
    std::vector<DataBlock*> spare = heldExtraBlocks();
    std::size_t heldAside = 0;
    for (const Staged& staged : blocks_)
        if (staged.budgetBlock == nullptr) ++heldAside;
    // Counted again because the held chain may have become shorter since read; this is the last
    // point where nothing has changed yet.
    if (heldAside > spare.size()) return false;
    read_ = false;

    // The spare blocks were collected above because cutting this link leaves the chain no way to
    // reach them.
    firstBlock->next = nullptr;
    resetRunStore();

    std::memcpy(static_cast<void*>(screenRecord), record_.get(), sizeof(ScreenRecord));
    std::memcpy(&firstBlock->image, first_.get(), sizeof(DataBlockImage));
    DataBlock* last = firstBlock;
    for (Staged& staged : blocks_) {
        DataBlock* block = staged.budgetBlock;
        if (block == nullptr) {
            // The check above guarantees enough spares: with 3 images aside and 4 spare blocks,
            // one is left over and released below.
            block = spare.back();
            spare.pop_back();
            std::memcpy(&block->image, staged.asideImage.get(), sizeof(DataBlockImage));
        }
        staged.budgetBlock = nullptr;  // now part of the chain
        block->next = nullptr;
        last->next = block;
        last = block;
    }
    for (DataBlock* block : spare) releaseBlock(block);
    // blockCount is the number of block records read, whatever record 1 said.
    screenRecord->blockCount = static_cast<std::uint8_t>(blockCount());
    blocks_.clear();

    currentBlock = last;
    appendBlock = firstBlock;

    centerX = screenRecord->centerX;
    centerY = screenRecord->centerY;
    frameLength = screenRecord->frameLength;
    takeSavedColors();
    videoMode = screenRecord->videoMode;
    maxDepth = screenRecord->maxDepth;
    computeMode = static_cast<ComputeMode>(screenRecord->computeMode);
    pictureValid = true;
    return true;
}
