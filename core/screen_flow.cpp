/*
 * Holds the state the screens share; the INFO screen comes first.
 */
#include "core/screen_flow.h"

Screen screenState = kInfoScreen;
ViewAction viewAction = kShowPicture;
std::uint8_t lastKey = 0;
