#include "core/start_settings.h"

#include "core/globals.h"

void takeStartSettings() {
    videoMode = kStartVideoMode;
    computeMode = kStartComputeMode;
    maxDepth = kStartMaxDepth;
    centerX = kStartCenterX;
    centerY = kStartCenterY;
    frameLength = kStartFrameLength;
}
