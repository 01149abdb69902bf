/*
 * Gives the settings their start constants as initialisers, so they hold before any call;
 * takeStartSettings assigns the same constants again, with the frame.
 */
#include "core/settings.h"

#include "core/frame_state.h"
#include "core/start_settings.h"

std::uint8_t videoMode = kStartVideoMode;
ComputeMode computeMode = kStartComputeMode;
std::int16_t maxDepth = kStartMaxDepth;
PathString dataPath{};

void takeStartSettings() {
    videoMode = kStartVideoMode;
    computeMode = kStartComputeMode;
    maxDepth = kStartMaxDepth;
    centerX = kStartCenterX;
    centerY = kStartCenterY;
    frameLength = kStartFrameLength;
}
