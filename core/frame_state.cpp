/*
 * Defines the current frame, initialised from the start-up constants.
 */
#include "core/frame_state.h"

#include "core/start_settings.h"

double centerX = kStartCenterX, centerY = kStartCenterY, frameLength = kStartFrameLength;
