// What every row of the mode table must hold, checked when the program is
// built, and the mode numbers as the texts give them.
#include "display/mode_table.h"

namespace {

// The colour numbers a colour model shows, as a mask.
constexpr int colorMaskOf(pc::ColorModel colors) {
    switch (colors) {
        case pc::ColorModel::Dac256: return 255;
        case pc::ColorModel::Palette16: return 15;
        case pc::ColorModel::Cga4: return 3;
        case pc::ColorModel::Cga2: return 1;
        case pc::ColorModel::Text: break;
    }
    return -1;
}

// The drawing routines that store a colour as the colour model reads it.
constexpr bool routinesFit(const VideoMode& mode) {
    switch (mode.graphics.colors) {
        case pc::ColorModel::Dac256: return mode.hLine == &drawByteHLine && mode.vLine == &drawByteVLine;
        case pc::ColorModel::Palette16: return mode.hLine == &drawPlanarHLine && mode.vLine == &drawPlanarVLine;
        case pc::ColorModel::Cga4:
        case pc::ColorModel::Cga2: return mode.hLine == &drawBiosPixelHLine && mode.vLine == &drawBiosPixelVLine;
        case pc::ColorModel::Text: break;
    }
    return false;
}

constexpr bool rowsAreNumberedFromOne() {
    for (int i = 0; i < kVideoModeCount; ++i)
        if (kVideoModes[i].number != i + 1) return false;
    return true;
}

constexpr bool everyRowIsWhole() {
    for (const VideoMode& mode : kVideoModes) {
        if (mode.name.size() != kVideoModeNameWidth || mode.graphics.width <= 0 || mode.graphics.height <= 0)
            return false;
        if (mode.colorMask != colorMaskOf(mode.graphics.colors) || !routinesFit(mode)) return false;
    }
    return true;
}

static_assert(kVideoModeCount >= 1 && kVideoModeCount <= 255, "a data file holds the mode in one byte");
static_assert(rowsAreNumberedFromOne(), "the modes are numbered 1, 2, ... in the order of the table");
static_assert(everyRowIsWhole(),
              "each mode has a name of the INFO screen's width, a positive geometry, the colour mask "
              "of its colour model and the drawing routines of that model");

}  // namespace

std::string videoModeRange() { return "1 to " + std::to_string(kVideoModeCount); }
