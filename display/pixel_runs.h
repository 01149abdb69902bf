// The pixel-buffer work shared by the mode families: a horizontal or vertical
// run of one colour index, replaced or XOR-combined. Runs are cut to the
// adapter's screen so that a wrong coordinate can never write outside the
// display memory.
#pragma once

#include <cstdint>
#include <cstring>

#include "pc/pc.h"

namespace display_detail {

inline void fillHorizontal(int x, int y, int count, std::uint8_t color) {
    pc::Adapter& adapter = pc::adapter();
    if (count <= 0 || y >= adapter.height || x >= adapter.width) return;
    if (x + count > adapter.width) count = adapter.width - x;
    std::uint8_t* pixel = adapter.pixels + y * adapter.width + x;
    if (adapter.xorDrawing) {
        for (int i = 0; i < count; ++i) pixel[i] ^= color;
    } else {
        std::memset(pixel, color, static_cast<std::size_t>(count));
    }
    pc::displayChanged();
}

inline void fillVertical(int x, int y, int count, std::uint8_t color) {
    pc::Adapter& adapter = pc::adapter();
    if (count <= 0 || x >= adapter.width || y >= adapter.height) return;
    if (y + count > adapter.height) count = adapter.height - y;
    const int stride = adapter.width;
    std::uint8_t* pixel = adapter.pixels + y * stride + x;
    if (adapter.xorDrawing) {
        for (int i = 0; i < count; ++i, pixel += stride) *pixel ^= color;
    } else {
        for (int i = 0; i < count; ++i, pixel += stride) *pixel = color;
    }
    pc::displayChanged();
}

}  // namespace display_detail
