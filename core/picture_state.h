// The held picture: its record, the chain of data blocks that holds its runs,
// and whether it is complete.
#pragma once

#include "core/data_block.h"
#include "core/screen_record.h"

extern DataBlock* firstBlock;
extern DataBlock* appendBlock;
extern DataBlock* currentBlock;
extern ScreenRecord* screenRecord;
extern bool pictureValid;
