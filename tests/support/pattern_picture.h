// A picture for tests and fuzz seeds: rows of runs of 1 to maxRun pixels
// over depths 0 to 59, from a seeded linear congruential pattern.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/run_store.h"

// Appends `rows` rows of `columns` pixels to the run store; false when a run
// does not fit.
inline bool appendPatternPicture(int columns, int rows, int maxRun, std::uint32_t seed) {
    std::uint32_t state = seed;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns;) {
            state = state * 1103515245u + 12345u;
            const int count = std::min(columns - x, 1 + static_cast<int>((state >> 16) % maxRun));
            const auto depth = static_cast<std::uint16_t>((state >> 8) % 60);
            if (!appendRun(depth, static_cast<std::uint16_t>(count))) return false;
            x += count;
        }
    }
    return true;
}
