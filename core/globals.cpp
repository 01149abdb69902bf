/*
 * Defines the program's shared variables with their initial values, the screen and cursor ones
 * agreeing on a 640 by 350 grid.
 */
#include "core/globals.h"

DataBlock* firstBlock = nullptr;
DataBlock* appendBlock = nullptr;
DataBlock* currentBlock = nullptr;
ScreenRecord* screenRecord = nullptr;

std::uint8_t lastKey = 0;
PathString dataPath{};
std::uint8_t viewAction = 0;
std::uint8_t videoMode = 4;
std::uint8_t screenState = kInfoScreen;

std::uint8_t palette[256][3]{};
std::uint8_t colorMap[kHistogramSize]{};
std::int16_t maxDepth = 50;

// Last indices, not sizes: 639 / 2 gives the centre 319 and 349 / 2 gives 174, where the cursor
// starts too.
std::int16_t lastX = 639, lastY = 349, midX = 319, midY = 174, colorMask = 15;

// Null until a mode's routines are installed, so nothing may draw through them earlier.
LineRoutine drawHLine = nullptr;
LineRoutine drawVLine = nullptr;

std::int16_t cursorX = 319, cursorY = 174, cursorHalfHeight = 40;
CursorBox drawnBox{};

double centerX = -0.3, centerY = 0.0, frameLength = 4.0;
double cursorCenterX = 0.0, cursorCenterY = 0.0, cursorLength = 0.0;

bool cursorShown = false;
bool cursorDrawn = false;
std::uint8_t computeMode = 1;
bool pictureValid = false;
bool colorBarsShown = false;
bool mouseAbsent = true;
