// Everything reading a data file may change, for "nothing has changed"
// checks of the tests and the fuzz targets.
#pragma once

#include <cstdint>
#include <vector>

#include "core/color_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/settings.h"

// Takes by-value snapshots of the program's globals, so that one captured before an operation and
// one captured after it can be compared with ==.
struct ProgramState {
    std::vector<std::uint8_t> record;
    std::vector<std::vector<std::uint8_t>> blocks;  // whole images in chain order
    double centerX, centerY, frameLength;
    std::vector<std::uint8_t> palette, colorMap;
    int videoMode, maxDepth, computeMode;
    bool pictureValid;
    // Doubles compare by value, so a NaN in one of them makes a state unequal even to its own
    // copy.
    bool operator==(const ProgramState&) const = default;
};

inline ProgramState captureState() {
    ProgramState state;
    const auto* record = reinterpret_cast<const std::uint8_t*>(screenRecord);
    // Raw bytes, so screenRecord must already be allocated.
    state.record.assign(record, record + sizeof(ScreenRecord));
    for (const DataBlock* block = firstBlock; block != nullptr; block = block->next) {
        // The next pointer is left out, so equal contents in differently allocated blocks still
        // compare equal.
        const auto* image = reinterpret_cast<const std::uint8_t*>(&block->image);
        state.blocks.emplace_back(image, image + sizeof(DataBlockImage));
    }
    state.centerX = ::centerX;
    state.centerY = ::centerY;
    state.frameLength = ::frameLength;
    // Adding sizeof to an element pointer reaches the end only because the elements are single
    // bytes.
    state.palette.assign(&palette[0][0], &palette[0][0] + sizeof palette);
    state.colorMap.assign(colorMap, colorMap + sizeof colorMap);
    state.videoMode = ::videoMode;
    state.maxDepth = ::maxDepth;
    state.computeMode = ::computeMode;
    state.pictureValid = ::pictureValid;
    return state;
}
