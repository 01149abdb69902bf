#include "core/frame_state.h"

double centerX = -0.3, centerY = 0.0, frameLength = 4.0;
