#include "core/settings.h"

std::uint8_t videoMode = 4;
ComputeMode computeMode = kIntegers;
std::int16_t maxDepth = 50;
PathString dataPath{};
