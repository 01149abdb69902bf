// A 32-bit linear congruential generator (multiplier 134775813, increment 1):
// small, fast and reproducible from its seed, which is all the colour
// commands need.
#include "core/random.h"

namespace {
std::uint32_t randomSeed = 0;

std::uint32_t nextRandom() {
    randomSeed = randomSeed * 134775813u + 1u;
    return randomSeed;
}
}  // namespace

void seedRandom(std::uint32_t seed) { randomSeed = seed; }

std::uint32_t randomInt(std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(nextRandom()) * n) >> 32);
}

double randomUnit() { return nextRandom() / 4294967295.0; }
