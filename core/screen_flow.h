// What passes between the screens: which one runs next, what the VIEW screen
// does on entry, and the last character read (the shutdown looks at it).
#pragma once

#include <cstdint>

// Screens selected by screenState.
enum Screen : std::uint8_t { kQuit = 0, kViewScreen = 1, kInfoScreen = 2, kFileScreen = 3 };

// What the VIEW screen does on entry.
enum ViewAction : std::uint8_t { kShowPicture = 0, kGenerateFrame = 1, kMagnifyFrame = 2 };

extern Screen screenState;
extern ViewAction viewAction;
extern std::uint8_t lastKey;
