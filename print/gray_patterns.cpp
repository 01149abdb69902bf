// Halftone patterns and the brightness bands that choose them. The print is
// a negative of the screen: the brighter a colour, the more black dots.
#include <cmath>

#include "core/color_state.h"
#include "core/display_state.h"
#include "display/video_modes.h"
#include "print/halftone_parts.h"

const std::uint8_t grayPatterns[40] = {
    0x0, 0x0, 0x0, 0x0,  // 0: white paper
    0x0, 0x2, 0x0, 0x0,  // 1
    0x0, 0x2, 0x4, 0x0,  // 2
    0x8, 0x4, 0x2, 0x1,  // 3
    0x4, 0xA, 0x5, 0x1,  // 4
    0x5, 0xA, 0x5, 0xA,  // 5
    0xB, 0x6, 0x6, 0xD,  // 6
    0x6, 0xF, 0x6, 0xF,  // 7
    0x7, 0xB, 0xD, 0x7,  // 8
    0xF, 0xF, 0xF, 0xF,  // 9: black, for values outside 0 to 100
};

namespace {

int bit(unsigned value, int n) { return static_cast<int>((value >> n) & 1u); }

// Round to the nearest integer, halves to even (the default rounding mode).
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

int colorBrightness(std::uint8_t color) {
    const std::uint8_t* entry = palette[color];
    if (currentVideoMode().graphics.colors == pc::ColorModel::Dac256) {
        return roundHalfEven(entry[0] * 0.4762 + entry[1] * 0.9365 + entry[2] * 0.1746);
    }
    // rgbRGB: bits 5, 4, 3 are the secondary red, green, blue and weigh 2.
    const unsigned v = entry[0];
    const int red = 2 * bit(v, 5) + bit(v, 2);
    const int green = 2 * bit(v, 4) + bit(v, 1);
    const int blue = 2 * bit(v, 3) + bit(v, 0);
    return roundHalfEven(red * 10.0 + green * 19.666 + blue * 3.6667);
}

// Brightness 3 lies between the bands of patterns 0 and 1; it is taken as the
// near-black it is and leaves the paper white.
int patternForBrightness(int brightness) {
    if (brightness < 0 || brightness > 100) return 9;
    if (brightness <= 3) return 0;
    if (brightness <= 9) return 1;
    if (brightness <= 19) return 2;
    if (brightness <= 31) return 3;
    if (brightness <= 44) return 4;
    if (brightness <= 56) return 5;
    if (brightness <= 69) return 6;
    if (brightness <= 81) return 7;
    return 8;
}
