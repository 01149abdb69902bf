// The depth run store: the DataBlock chain and the histogram.
#pragma once

#include <cstdint>

#include "core/data_block.h"

void resetRunStore();
// Counts the run in the histogram and appends it. Returns false when a new
// block was needed and could not be allocated (nothing is then written).
bool appendRun(std::uint16_t depth, std::uint16_t count);
// Heap blocks of the chain (45056-byte images with their link).
DataBlock* allocateBlock();
void releaseBlock(DataBlock* block);
// Reads the next run at (currentBlock, pos) following the walking rule.
// Returns false at the end of the chain (nothing is read past a nil link or
// past a block's used count).
bool readNextRun(std::uint16_t& pos, DepthRun& run);
