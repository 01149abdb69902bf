// The program state a print or a colour command works on: the ScreenRecord,
// the first block, a video mode and a picture in the run store.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "core/color_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "display/video_modes.h"

// Allocates the ScreenRecord and the first block once (as the start-up does),
// sets the mode and empties the store.
inline void prepareProgramState(std::uint8_t mode) {
    static ScreenRecord* record = new ScreenRecord{};
    static DataBlock* first = allocateBlock();
    screenRecord = record;
    firstBlock = first;
    videoMode = mode;
    setVideoMode(mode);
    resetRunStore();
}

// Fills the store with lastY + 1 rows of lastX + 1 pixels; runsOfRow(y, append)
// appends the runs of row y through append(depth, count).
using RunAppender = std::function<void(std::uint16_t depth, std::uint16_t count)>;
inline void storePicture(const std::function<void(int y, const RunAppender&)>& runsOfRow) {
    const RunAppender append = [](std::uint16_t depth, std::uint16_t count) { appendRun(depth, count); };
    for (int y = 0; y <= lastY; ++y) runsOfRow(y, append);
}

// The identity colour map d -> d AND colorMask and the palette as the mode left it.
inline void identityColours() {
    for (int d = 0; d < kHistogramSize; ++d) colorMap[d] = static_cast<std::uint8_t>(d & colorMask);
}
