#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/screen_key.h"

void runInfoScreen();
void paintInfoField(int field, int colour);
// At most 9 characters: the magnification 4 / length with its magnitude letter.
std::string formatMagnification(double length);
// The keys of the screen's table, in its order.
std::vector<ScreenKey> infoScreenKeys();
// Whether `character` (either case) is a key that ends the program here.
bool infoKeyQuits(std::uint8_t character);
