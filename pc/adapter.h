// State of the emulated display adapter. Only the pixel grid, the colour index
// per pixel, the palettes and the text cells are modelled; the program's
// drawing routines write into `pixels` and call pc::displayChanged().
#pragma once

#include <cstdint>

namespace pc {

// The pixel buffer's geometry: the largest of the program's modes, checked
// against the mode table when the program is built (display/mode_limits.cpp).
constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 480;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

constexpr std::uint8_t kTextBiosMode = 0x03;  // the 80 x 25 text mode

// How the adapter turns what it holds into the colours shown, and which
// colours the BIOS loads when it sets the mode.
enum class ColorModel : std::uint8_t {
    Text,       // character cells in the 16 text colours; the BIOS loads the EGA colours
    Dac256,     // each pixel value through its DAC register (the BIOS's 256-colour table)
    Palette16,  // the low 4 bits through the 16 palette registers, read as EGA rgbRGB values
    Cga4,       // the low 2 bits through the selected one of the two CGA palettes
    Cga2,       // the low bit: black or white
};

// A graphics mode as the program asks the video BIOS for it.
struct GraphicsMode {
    std::uint8_t biosMode;
    int width, height;
    ColorModel colors;
};

// Whether the adapter can show `mode`: a graphics colour model and a geometry
// its pixel buffer holds.
constexpr bool adapterCanShow(const GraphicsMode& mode) {
    return mode.colors != ColorModel::Text && mode.width > 0 && mode.width <= kMaxWidth && mode.height > 0 &&
           mode.height <= kMaxHeight;
}

struct TextCell {
    std::uint8_t character;
    std::uint8_t attribute;
};

struct Adapter {
    std::uint8_t biosMode = kTextBiosMode;  // the mode last set, as the BIOS numbers it
    ColorModel colors = ColorModel::Text;   // of the mode last set
    int width = 0;                          // graphics geometry of the mode (0 in text mode)
    int height = 0;
    TextCell text[kTextRows][kTextColumns]{};
    std::uint8_t pixels[kMaxWidth * kMaxHeight]{};  // colour index, row-major, stride `width`
    std::uint8_t dac[256][3]{};                     // 6-bit intensities
    std::uint8_t paletteRegisters[16]{};            // 6-bit rgbRGB EGA values
    std::uint8_t cgaPalette = 1;                    // selected CGA palette, 0 or 1
    bool xorDrawing = false;                        // graphics controller function select
    int cursorColumn = 0, cursorRow = 0;            // text cursor, from 0
    bool cursorHidden = false;
    std::uint32_t frameSerial = 0;  // bumped on every change
};

// The colour registers hold six bits each, as a VGA's do: a value written
// keeps its low six. Registers outside the adapter are not written.
inline void loadDacRegister(Adapter& adapter, int index, const std::uint8_t* rgb) {
    if (index < 0 || index > 255) return;
    for (int c = 0; c < 3; ++c) adapter.dac[index][c] = rgb[c] & 0x3F;
}
inline void loadPaletteRegister(Adapter& adapter, int index, std::uint8_t value) {
    if (index < 0 || index > 15) return;
    adapter.paletteRegisters[index] = value & 0x3F;
}

}  // namespace pc
