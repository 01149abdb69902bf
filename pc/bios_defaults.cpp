// The colours a VGA BIOS loads on a mode set. All 256 DAC registers are set
// in every mode, so the colours read back after a mode set never depend on
// what an earlier mode left behind.
#include "pc/bios_defaults.h"

#include <cstring>

namespace pc {
namespace {

using Triple = std::uint8_t[3];

void setRgb(Triple& t, int r, int g, int b) {
    t[0] = static_cast<std::uint8_t>(r);
    t[1] = static_cast<std::uint8_t>(g);
    t[2] = static_cast<std::uint8_t>(b);
}

// The EGA colour of a 6-bit rgbRGB value: bits 0-2 blue, green, red at 2/3
// intensity, bits 3-5 secondary blue, green, red at 1/3.
void setEgaColor(Triple& t, int v) {
    setRgb(t, ((v >> 2) & 1) * 0x2A + ((v >> 5) & 1) * 0x15, ((v >> 1) & 1) * 0x2A + ((v >> 4) & 1) * 0x15,
           (v & 1) * 0x2A + ((v >> 3) & 1) * 0x15);
}

// The 16 CGA colours: blue, green, red at 2/3 plus intensity at 1/3, with
// dark yellow shown as brown.
void setCgaColor(Triple& t, int c) {
    const int i = (c & 8) ? 0x15 : 0;
    if (c == 6) return setRgb(t, 0x2A, 0x15, 0x00);
    setRgb(t, ((c >> 2) & 1) * 0x2A + i, ((c >> 1) & 1) * 0x2A + i, (c & 1) * 0x2A + i);
}

void loadEgaDac(Adapter& a) {
    std::memset(a.dac, 0, sizeof a.dac);
    for (int v = 0; v < 64; ++v) setEgaColor(a.dac[v], v);
}

// In the CGA modes the 6-bit values are read as RGBI: bits 0-2 the
// colour, bit 4 the intensity; bits 3 and 5 are not used.
void loadCgaDac(Adapter& a) {
    std::memset(a.dac, 0, sizeof a.dac);
    for (int v = 0; v < 64; ++v) setCgaColor(a.dac[v], (v & 7) | ((v & 0x10) ? 8 : 0));
}

// The 256-colour modes: 16 CGA colours, 16 grey levels, then 9 groups of 24 hues (three
// intensities times three saturations), then 8 black.
void loadVga256Dac(Adapter& a) {
    std::memset(a.dac, 0, sizeof a.dac);
    for (int c = 0; c < 16; ++c) setCgaColor(a.dac[c], c);
    static constexpr int kGrey[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                      0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
    for (int g = 0; g < 16; ++g) setRgb(a.dac[16 + g], kGrey[g], kGrey[g], kGrey[g]);
    // Five levels from the group's minimum to its maximum, per intensity and saturation.
    static constexpr int kLevels[3][3][5] = {
        {{0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F}},
        {{0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C}},
        {{0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}},
    };
    int index = 32;
    for (const auto& intensity : kLevels) {
        for (const auto& l : intensity) {
            // Around the colour wheel from blue through magenta, red, yellow, green and cyan.
            for (int step = 0; step < 24; ++step) {
                const int phase = step / 4, k = step % 4;
                int r, g, b;
                switch (phase) {
                    case 0: r = l[k], g = l[0], b = l[4]; break;       // blue to magenta
                    case 1: r = l[4], g = l[0], b = l[4 - k]; break;   // magenta to red
                    case 2: r = l[4], g = l[k], b = l[0]; break;       // red to yellow
                    case 3: r = l[4 - k], g = l[4], b = l[0]; break;   // yellow to green
                    case 4: r = l[0], g = l[4], b = l[k]; break;       // green to cyan
                    default: r = l[0], g = l[4 - k], b = l[4]; break;  // cyan to blue
                }
                setRgb(a.dac[index++], r, g, b);
            }
        }
    }
}

void setPaletteRegisters(Adapter& a, const std::uint8_t (&values)[16]) {
    std::memcpy(a.paletteRegisters, values, sizeof values);
}

constexpr std::uint8_t kEgaPaletteRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr std::uint8_t kCga4PaletteRegisters[16] = {0x00, 0x13, 0x15, 0x17, 0x02, 0x04, 0x06, 0x07,
                                                    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
constexpr std::uint8_t kCga2PaletteRegisters[16] = {0x00, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17,
                                                    0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17};

}  // namespace

void loadBiosDefaultColors(Adapter& adapter, ColorModel colors) {
    adapter.cgaPalette = 1;
    switch (colors) {
        case ColorModel::Dac256:
            loadVga256Dac(adapter);
            // The attribute controller passes the pixel value straight to the DAC.
            for (int i = 0; i < 16; ++i) adapter.paletteRegisters[i] = static_cast<std::uint8_t>(i);
            break;
        case ColorModel::Cga4:
            loadCgaDac(adapter);
            setPaletteRegisters(adapter, kCga4PaletteRegisters);
            break;
        case ColorModel::Cga2:
            loadCgaDac(adapter);
            setPaletteRegisters(adapter, kCga2PaletteRegisters);
            break;
        case ColorModel::Text:
        case ColorModel::Palette16:
            loadEgaDac(adapter);
            setPaletteRegisters(adapter, kEgaPaletteRegisters);
            break;
    }
}

}  // namespace pc
