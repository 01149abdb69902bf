// The emulated screen's pixels as the tests compare them.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/pc.h"

inline std::uint8_t pixel(int x, int y) {
    const pc::Adapter& a = pc::adapter();
    return a.pixels[y * a.width + x];
}

inline std::vector<std::uint8_t> screenPixels() {
    const pc::Adapter& a = pc::adapter();
    return std::vector<std::uint8_t>(a.pixels, a.pixels + a.width * a.height);
}
