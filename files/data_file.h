// Data files: a ScreenRecord and the DataBlock chain in 45056-byte records.
#pragma once

#include <cstdint>
#include <string_view>

// Result codes of readDataFile beyond those of the failed open.
constexpr std::uint16_t kDataFileTooLarge = 8;  // DOS "insufficient memory": the picture does not fit
constexpr std::uint16_t kDataFileDamaged = 13;  // DOS "invalid data": the file was refused unread

void writeDataFile(std::string_view name);
// writeDataFile that also tells whether the file was written completely (the
// previous file of that name is left as it was when it was not).
bool writeDataFileChecked(std::string_view name);
// 0: the file was read and has replaced the current picture. Otherwise the
// system's error code; then beep has sounded and nothing has changed.
void readDataFile(std::string_view name, std::uint16_t& result);
