// The held picture as a PNG: drawn through the saved colour map and palette at
// its video mode's geometry, as the VIEW screen shows it.
#pragma once

#include <string>

// Uses the headless adapter; false (with `error` set) when it cannot be written.
bool exportCurrentPicturePng(const std::string& path, std::string& error);
