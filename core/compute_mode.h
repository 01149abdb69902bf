#pragma once

#include <cstdint>

// The arithmetic of a generation; the record stores it as a byte of the same value.
enum ComputeMode : std::uint8_t { kReals = 0, kIntegers = 1 };
