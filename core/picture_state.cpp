/*
 * Defines the held picture's pointers, all null at first, and its validity flag.
 */
#include "core/picture_state.h"

DataBlock* firstBlock = nullptr;
DataBlock* appendBlock = nullptr;
DataBlock* currentBlock = nullptr;
ScreenRecord* screenRecord = nullptr;
bool pictureValid = false;
