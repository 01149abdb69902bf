// The program's global state: one instance of everything, in the widths the
// data files and the screens rely on. Start-up values are set by startUp().
#pragma once

#include <cstdint>

#include "core/data_block.h"
#include "core/screen_record.h"

// Screens selected by screenState.
enum : std::uint8_t { kQuit = 0, kViewScreen = 1, kInfoScreen = 2, kFileScreen = 3 };

extern DataBlock* firstBlock;
extern DataBlock* appendBlock;
extern DataBlock* currentBlock;
extern ScreenRecord* screenRecord;

extern std::uint8_t lastKey;
extern PathString dataPath;
extern std::uint8_t viewAction;
extern std::uint8_t videoMode;
extern std::uint8_t screenState;

extern std::uint8_t palette[256][3];
extern std::uint8_t colorMap[kHistogramSize];
extern std::int16_t maxDepth;

extern std::int16_t lastX, lastY, midX, midY, colorMask;

// Drawing primitives of the current graphics mode, installed by setVideoMode.
using LineRoutine = void (*)(std::uint16_t x, std::uint16_t y, std::uint16_t count,
                             std::uint16_t color);
extern LineRoutine drawHLine;
extern LineRoutine drawVLine;

extern std::int16_t cursorX, cursorY, cursorHalfHeight;
struct CursorBox {
    std::int16_t x, y, halfHeight, halfWidth;
};
extern CursorBox drawnBox;

extern double centerX, centerY, frameLength;
extern double cursorCenterX, cursorCenterY, cursorLength;

extern bool cursorShown;
extern bool cursorDrawn;
extern std::uint8_t computeMode;
extern bool pictureValid;
extern bool colorBarsShown;
extern bool mouseAbsent;
