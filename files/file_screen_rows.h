// The texts of the FILE screen's rows that depend on the host: the free space
// of row 5 and the data-file listing of rows 16 to 25.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The free space right-aligned in 4 columns in the smallest unit that keeps it
// there (K, M, G, T, P, E; whole units, cut down), then " K bytes free" with
// that unit's letter.
std::string freeSpaceText(std::uint64_t freeBytes);

// The listing's rows, at most `rows` of them: names (without ".VRN")
// right-aligned in 8 columns, 10 columns each, 8 to a row. When they do not
// all fit, the last row ends with "... and N more". No row reaches the 80th
// column, so writing the last row never scrolls the screen.
std::vector<std::string> listingRows(const std::vector<std::string>& names, int rows);
