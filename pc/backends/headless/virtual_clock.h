// The headless backend's clock: a start in local time plus the virtual time
// that the program has slept, played or waited since.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/backend.h"

namespace pc {

// "YYYY-MM-DDTHH:MM:SS.hh"; empty when the text is not such a time.
std::optional<WallTime> parseClockStart(std::string_view text);
// `start` advanced by `micros`, across days, months and years.
WallTime advanceWallTime(const WallTime& start, std::uint64_t micros);

}  // namespace pc
