// The colour of every depth of a picture, as the program shows it: the
// depth through the saved colour map, within the mode's colour mask, to the
// saved palette in the mode's colour model.
#pragma once

#include <array>
#include <cstdint>

#include "core/screen_record.h"
#include "display/mode_table.h"

struct PictureColors {
    std::array<std::uint8_t, kHistogramSize> indexOfDepth{};  // the pixel value each depth is drawn with
    std::array<std::array<std::uint8_t, 3>, 256> srgb{};      // 8-bit sRGB per pixel value
    std::array<std::array<float, 3>, 256> linear{};           // the same in linear light
};

// The colours saved in `record` (a data file's record 1, read as a value)
// for a picture of `mode`; nothing of the program's state is read or changed.
void savedPictureColors(const ScreenRecord& record, const VideoMode& mode, PictureColors& colors);

// An average of colours in linear light back to 8-bit sRGB, rounded to the
// nearest code value.
std::uint8_t encodeSrgb(float linear);
float decodeSrgb(std::uint8_t code);
