// The result codes of reading a data file (readDataFile, files/data_file.h)
// beyond those of the failed open.
#pragma once

#include <cstdint>

constexpr std::uint16_t kDataFileTooLarge = 8;  // DOS "insufficient memory": the picture does not fit
constexpr std::uint16_t kDataFileDamaged = 13;  // DOS "invalid data": the file was refused unread
