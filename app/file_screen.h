#pragma once

#include <vector>

#include "app/screen_key.h"

void runFileScreen();
// The keys of the screen's table, in its order.
std::vector<ScreenKey> fileScreenKeys();
