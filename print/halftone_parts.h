// The pieces of the halftone print below printHalftone: the dot patterns, the
// brightness of a colour, the four dot rows of one screen row, and the text
// block under the picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "display/mode_table.h"

// Ten 4 x 4 dot patterns, pattern after pattern, one byte per dot row (top
// to bottom) holding the row in its low four bits, bit 3 the leftmost dot.
extern const std::uint8_t grayPatterns[40];

// Brightness of palette entry `color` of the current palette, normally 0
// (black) to 100 (white): DAC luminance in the 256-colour modes, otherwise the
// entry's first byte read as an EGA palette register value.
int colorBrightness(std::uint8_t color);
// The pattern (0 to 9) of a brightness band.
int patternForBrightness(int brightness);

// One screen row expanded into four printer dot rows; byte b holds the dots
// of pixels 2b (high nibble) and 2b + 1 (low nibble), a 1 bit a black dot.
// The rows hold the widest mode's pixels and a byte to spare; the page takes
// the first kDotRowBytesSent bytes of each.
constexpr int kDotRowBytesSent = 302;  // 2416 dots: screen pixels 0 to 603
constexpr int kDotRowBytes = std::max(mostModeWidth() / 2 + 1, kDotRowBytesSent);
extern std::uint8_t dotRows[4][kDotRowBytes];

// The four lines under the picture, each ending with CR LF.
std::string halftoneTextBlock();
