// Constants and constant tables shared by several screens.
#pragma once

#include <cstdint>

// The deepest depth limit the program sets and the deepest depth a picture
// holds: depths are 13 bits (0 to 8191). The INFO screen's entry, generation,
// the data-file checks and the tools' options all take it from here.
inline constexpr std::int16_t kMaxDepthLimit = 8191;

extern const char* const computeModeNames[2];  // "reals.   ", "integers."
extern const char magnitudeLetters[8];         // " KMGTQD"
