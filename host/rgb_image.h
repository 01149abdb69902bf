// A picture as the host's image writers take it: 8-bit RGB, row-major.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, row-major
};

}  // namespace host
