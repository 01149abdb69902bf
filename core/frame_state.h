// The current frame in the complex plane: its centre and its width.
#pragma once

extern double centerX, centerY, frameLength;
