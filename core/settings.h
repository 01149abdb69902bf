// The settings of the next generation and where the data files live. Start-up
// values are set by startUp().
#pragma once

#include <cstdint>

#include "core/screen_record.h"

// The arithmetic of a generation; the record stores it as a byte of the same value.
enum ComputeMode : std::uint8_t { kReals = 0, kIntegers = 1 };

extern std::uint8_t videoMode;
extern ComputeMode computeMode;
extern std::int16_t maxDepth;
extern PathString dataPath;
