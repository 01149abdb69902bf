// What a data file must hold before the program takes it over: only values
// the program itself produces, so a damaged file can never reach a screen.
#pragma once

#include <string>

#include "core/data_block.h"
#include "core/screen_record.h"

// blockCount is an unsigned byte: no picture has more blocks than it can count.
constexpr int kMaxChainBlocks = 255;

// Empty when record 1 is sound; otherwise what is wrong with it.
std::string headerFault(const ScreenRecord& record);
// Empty when a block record is sound; otherwise what is wrong with it.
std::string blockFault(const DataBlockImage& block);
// True when another block record follows this one (its link is not all zero).
bool linkAnnouncesBlock(const DataBlockImage& block);
// Empty when the held picture (the ScreenRecord and the chain from
// firstBlock) is one the reader takes; otherwise what it would refuse. A
// writer checks this first, so that no file is written that cannot be read.
std::string heldPictureFault();
