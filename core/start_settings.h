// The settings a freshly started program holds: what the INFO screen shows
// before anything is typed, and the frame its "G" computes. Start-up, the
// tools and the tests take them from here (takeStartSettings, core/settings.h).
#pragma once

#include <cstdint>

#include "core/compute_mode.h"

inline constexpr std::uint8_t kStartVideoMode = 4;  // EGA 640 x 350, 16 colours
inline constexpr ComputeMode kStartComputeMode = kIntegers;
inline constexpr std::int16_t kStartMaxDepth = 50;
inline constexpr double kStartCenterX = -0.3;  // centre -0.3 + 0i
inline constexpr double kStartCenterY = 0.0;
inline constexpr double kStartFrameLength = 4.0;
// The start-up mode's geometry as the display globals hold it before the first
// mode set: its last column and row, its centre (half of each, as every mode
// set has it) and its colour mask. display/mode_limits.cpp checks these against
// the mode table's row of kStartVideoMode.
inline constexpr std::int16_t kStartLastX = 639, kStartLastY = 349;
inline constexpr std::int16_t kStartMidX = kStartLastX / 2, kStartMidY = kStartLastY / 2;
inline constexpr std::int16_t kStartColorMask = 15;
inline constexpr std::int16_t kStartCursorHalfHeight = 40;  // also what the VIEW screen's cursor starts with
