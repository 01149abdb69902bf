// State of the emulated display adapter. Only the pixel grid, the colour index
// per pixel, the palettes and the text cells are modelled; the program's
// drawing routines write into `pixels` and call pc::displayChanged().
#pragma once

#include <cstdint>

namespace pc {

constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 480;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct ModeGeometry {
    int width, height;
};

// The graphics geometry of a BIOS mode: 0 x 0 for the text mode and for modes
// the adapter does not have.
constexpr ModeGeometry modeGeometry(std::uint8_t biosMode) {
    switch (biosMode) {
        case 0x5F:
        case 0x12: return {640, 480};
        case 0x10: return {640, 350};
        case 0x06: return {640, 200};
        case 0x04:
        case 0x13: return {320, 200};
        default: return {0, 0};
    }
}

struct TextCell {
    std::uint8_t character;
    std::uint8_t attribute;
};

struct Adapter {
    std::uint8_t biosMode = 0x03;  // 03h text, 04h, 06h, 10h, 12h, 13h, 5Fh
    int width = 0;                 // graphics geometry of biosMode (0 in text mode)
    int height = 0;
    TextCell text[kTextRows][kTextColumns]{};
    std::uint8_t pixels[kMaxWidth * kMaxHeight]{};  // colour index, row-major, stride `width`
    std::uint8_t dac[256][3]{};                      // 6-bit intensities
    std::uint8_t paletteRegisters[16]{};             // 6-bit rgbRGB EGA values
    std::uint8_t cgaPalette = 1;                     // selected CGA palette, 0 or 1
    bool xorDrawing = false;                         // graphics controller function select
    int cursorColumn = 0, cursorRow = 0;             // text cursor, from 0
    bool cursorHidden = false;
    std::uint32_t frameSerial = 0;                   // bumped on every change
};

}  // namespace pc
