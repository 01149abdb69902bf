#pragma once

#include <cstdint>

// Draws one screen row from the runs at (currentBlock, rowPos); advances both.
void plotRow(std::uint16_t& rowPos, std::uint16_t y);
// Draws the whole picture from the first block; clears the cursor and bar flags.
void redrawPicture();
