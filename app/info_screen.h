#pragma once

#include <string>

void runInfoScreen();
void paintInfoField(int field, int colour);
// At most 9 characters: the magnification 4 / length with its magnitude letter.
std::string formatMagnification(double length);
