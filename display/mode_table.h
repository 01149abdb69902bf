// The program's graphics modes, one row each, in the order the INFO screen
// cycles through them and numbered as the INFO screen and the data files
// number them. Every other part of the program learns the modes from here:
// how many there are, their names, geometry, colour model and drawing routines.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "core/display_state.h"
#include "display/line_routines.h"
#include "pc/adapter.h"

struct VideoMode {
    std::uint8_t number;        // 1, 2, ... as the INFO screen and the data files give it
    std::string_view name;      // as the INFO screen shows it, kVideoModeNameWidth characters
    pc::GraphicsMode graphics;  // BIOS mode, width and height in pixels, colour model
    std::int16_t colorMask;     // the colour numbers the mode shows: 0 to colorMask
    LineRoutine hLine, vLine;   // the drawing routines of the mode's family
};

inline constexpr int kVideoModeNameWidth = 25;

// One row a mode, in columns under the header; the formatter keeps off, as it
// would break the rows apart.
// clang-format off
inline constexpr VideoMode kVideoModes[] = {
    // # name on the INFO screen          BIOS  wide high colours                    mask  line routines
    {1, "S-VGA 640X480  256 colors", {0x5F, 640, 480, pc::ColorModel::Dac256},    255, &drawByteHLine,      &drawByteVLine},
    {2, "VGA 640X480 16 colors    ", {0x12, 640, 480, pc::ColorModel::Palette16},  15, &drawPlanarHLine,    &drawPlanarVLine},
    {3, "VGA 320X200 256 colors   ", {0x13, 320, 200, pc::ColorModel::Dac256},    255, &drawByteHLine,      &drawByteVLine},
    {4, "EGA 640X350 16 colors    ", {0x10, 640, 350, pc::ColorModel::Palette16},  15, &drawPlanarHLine,    &drawPlanarVLine},
    {5, "CGA 320X200 4 colors     ", {0x04, 320, 200, pc::ColorModel::Cga4},        3, &drawBiosPixelHLine, &drawBiosPixelVLine},
    {6, "CGA 640X200 2 colors     ", {0x06, 640, 200, pc::ColorModel::Cga2},        1, &drawBiosPixelHLine, &drawBiosPixelVLine},
};
// clang-format on

inline constexpr int kVideoModeCount = static_cast<int>(std::size(kVideoModes));

// The row of mode `number`; nullptr for a number no mode has (a data file's
// byte may hold anything).
constexpr const VideoMode* findVideoMode(int number) {
    return number >= 1 && number <= kVideoModeCount ? &kVideoModes[number - 1] : nullptr;
}

// The mode after `number` in the INFO screen's cycle: after the last, and
// after a number no mode has, comes the first.
constexpr std::uint8_t nextVideoMode(int number) {
    return static_cast<std::uint8_t>(number >= 1 && number < kVideoModeCount ? number + 1 : 1);
}

// The widest and the tallest picture of any mode. Every buffer sized for a
// picture follows from these or is checked against them when the program is
// built (display/mode_limits.cpp, app/generation.cpp, print/halftone.cpp).
constexpr int mostModeWidth() {
    int most = 0;
    for (const VideoMode& mode : kVideoModes) most = mode.graphics.width > most ? mode.graphics.width : most;
    return most;
}
constexpr int mostModeHeight() {
    int most = 0;
    for (const VideoMode& mode : kVideoModes) most = mode.graphics.height > most ? mode.graphics.height : most;
    return most;
}

// The most pixels a picture of any mode has.
constexpr long long mostModePixels() {
    long long most = 0;
    for (const VideoMode& mode : kVideoModes) {
        const long long pixels = static_cast<long long>(mode.graphics.width) * mode.graphics.height;
        if (pixels > most) most = pixels;
    }
    return most;
}

// The mode numbers as the usage and error texts give them: "1 to 6".
std::string videoModeRange();
