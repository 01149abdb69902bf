// The program's one pseudo-random generator, seeded once at start-up.
#pragma once

#include <cstdint>

void seedRandom(std::uint32_t seed);
// Uniform integer 0 .. n - 1 (0 when n is 0).
std::uint32_t randomInt(std::uint32_t n);
// Uniform real in [0, 1].
double randomUnit();
