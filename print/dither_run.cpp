// Filling the dot rows run by run: two pixels per byte for every full pair,
// so the work follows the number of runs, not the number of dots.
#include "print/halftone.h"
#include "print/halftone_parts.h"

std::uint8_t dotRows[4][kDotRowBytes];

namespace {
constexpr int kDotRowPixels = 2 * kDotRowBytes;  // every pixel of the widest mode, and nothing beyond
}

void ditherRun(std::uint16_t x, std::uint16_t count, std::uint8_t color) {
    // A run that reaches past the dot rows (a store that does not match the
    // mode) is cut at their end.
    if (x >= kDotRowPixels) return;
    int left = count;
    if (x + left > kDotRowPixels) left = kDotRowPixels - x;

    const std::uint8_t* pattern = grayPatterns + 4 * patternForBrightness(colorBrightness(color));
    int b = x / 2;
    if (x % 2 == 1 && left > 0) {
        // The right-hand pixel of a byte whose left-hand pixel the previous run wrote.
        for (int k = 0; k < 4; ++k) dotRows[k][b] = static_cast<std::uint8_t>(dotRows[k][b] | pattern[k]);
        --left;
        ++b;
    }
    for (; left >= 2; left -= 2, ++b) {
        for (int k = 0; k < 4; ++k) dotRows[k][b] = static_cast<std::uint8_t>(pattern[k] * 16 + pattern[k]);
    }
    if (left == 1) {
        // Left-hand pixel; the right-hand nibble is cleared for the next run to OR in.
        for (int k = 0; k < 4; ++k) dotRows[k][b] = static_cast<std::uint8_t>(pattern[k] * 16);
    }
}
