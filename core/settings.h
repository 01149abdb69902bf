// The settings of the next generation and where the data files live. Start-up
// values are set by startUp().
#pragma once

#include <cstdint>

#include "core/compute_mode.h"
#include "core/screen_record.h"

extern std::uint8_t videoMode;
extern ComputeMode computeMode;
extern std::int16_t maxDepth;
extern PathString dataPath;

// Sets these (but the data path) and the frame (core/frame_state.h) to the
// start settings (core/start_settings.h).
void takeStartSettings();
