// Data files: a ScreenRecord and the DataBlock chain in 45056-byte records.
#pragma once

#include <cstdint>
#include <string_view>

void writeDataFile(std::string_view name);
// 0: the file was read and has replaced the current picture. Otherwise the
// system's error code; then beep has sounded and nothing has changed.
void readDataFile(std::string_view name, std::uint16_t& result);
