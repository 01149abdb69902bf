// The colour of every depth in the held picture, as the program shows it:
// the depth through the saved colour map, within the mode's colour mask, to
// the saved palette in the mode's colour model.
#pragma once

#include <array>
#include <cstdint>

#include "core/screen_record.h"

struct PictureColors {
    std::array<std::uint8_t, kHistogramSize> indexOfDepth{};  // the pixel value each depth is drawn with
    std::array<std::array<std::uint8_t, 3>, 256> srgb{};      // 8-bit sRGB per pixel value
    std::array<std::array<float, 3>, 256> linear{};           // the same in linear light
};

// The held picture's colours; the live palette and colour map are kept.
void takeHeldPictureColors(PictureColors& colors);
// The colours a freshly started program draws with: its start-up palette
// and colour map in the start-up mode (they become the held picture's).
void takeStartUpColors(PictureColors& colors);

// An average of colours in linear light back to 8-bit sRGB, rounded to the
// nearest code value.
std::uint8_t encodeSrgb(float linear);
float decodeSrgb(std::uint8_t code);
