/*
 * Copies the start constants into the live globals; dataPath and the display geometry stay
 * untouched.
 */
#include "core/start_settings.h"

#include "core/frame_state.h"
#include "core/settings.h"

void takeStartSettings() {
    videoMode = kStartVideoMode;
    computeMode = kStartComputeMode;
    maxDepth = kStartMaxDepth;
    centerX = kStartCenterX;
    centerY = kStartCenterY;
    frameLength = kStartFrameLength;
}
