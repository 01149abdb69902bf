// The VIEW screen's colour commands: they change the live palette and colour
// map (never the ScreenRecord's saved copies) and show the result at once.
#include "app/color_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/color_assignment.h"
#include "core/color_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/random.h"
#include "core/settings.h"
#include "display/palette.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "pc/pc.h"

namespace {

constexpr int kBarHeight = 10;  // rows lastY - 10 to lastY - 1

void copyEntry(std::uint8_t (&to)[3], const std::uint8_t (&from)[3]) { std::memcpy(to, from, sizeof to); }

}  // namespace

void restoreColors() {
    takeSavedColors();
    applyPalette();
    redrawPicture();
}

void rotatePaletteOnce(RotateDirection direction) {
    std::uint8_t saved[3];
    if (direction == RotateDirection::Down) {
        copyEntry(saved, palette[1]);
        for (int i = 1; i <= 254; ++i) copyEntry(palette[i], palette[i + 1]);
        copyEntry(palette[255], saved);
    } else {
        copyEntry(saved, palette[255]);
        for (int i = 255; i >= 2; --i) copyEntry(palette[i], palette[i - 1]);
        copyEntry(palette[1], saved);
    }
}

// At least one step; the key that stops the rotation stays waiting for the
// VIEW screen, which takes it as its next command. In the 256-colour modes
// applyPalette itself waits for eight retraces; the palette registers of the
// other modes are loaded at once, so there each step waits for one retrace:
// otherwise a fast host would turn the rotation into flicker.
void rotatePalette(RotateDirection direction) {
    do {
        rotatePaletteOnce(direction);
        applyPalette();
        if (currentVideoMode().graphics.colors != pc::ColorModel::Dac256) pc::waitRetrace();
    } while (!pc::keyPressed());
}

// Two columns per colour number along the bottom of the screen. In the
// 320-pixel 256-colour mode the bars of colours 160 to 255 would lie beyond
// the right edge; they are left out rather than drawn off the screen.
void showColorBars() {
    colorBarsShown = !colorBarsShown;
    if (!colorBarsShown) {
        redrawPicture();
        return;
    }
    const int top = lastY - kBarHeight;
    for (int i = 0; i <= colorMask; ++i) {
        for (int column = 2 * i; column <= 2 * i + 1; ++column) {
            if (column > lastX) return;
            drawVLine(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(top), kBarHeight,
                      static_cast<std::uint16_t>(i));
        }
    }
}

// Depths clamped to the colour map, so that a record read from a damaged
// file can never send the walk outside it.
void assignColorsCyclic() {
    const int minDepth = screenRecord->minDepth;
    const int first = std::max(minDepth, 0);
    const int last = std::min<int>(maxDepth, kHistogramSize - 1);
    for (int d = first; d <= last; ++d) colorMap[d] = static_cast<std::uint8_t>((d - minDepth) & colorMask);
    redrawPicture();
}

float statisticalThreshold(double r) { return static_cast<float>(r * lastX * lastY / (colorMask + 1)); }

// Walking from the deepest depth down, each colour number takes depths until
// the pixels it covers reach the threshold; what is left gets colour 0.
void assignColorsByThreshold(float threshold) {
    const int lowest = std::max<int>(screenRecord->minDepth, 0);
    int d = std::min<int>(maxDepth, kHistogramSize - 1);
    const int colours = colorMask + 1;
    for (int k = 1; k <= colours; ++k) {
        float sum = 0.0f;
        while (sum < threshold && d >= lowest) {
            colorMap[d] = static_cast<std::uint8_t>(k & 0xFF);  // colour 256 is stored as 0
            const std::int32_t count = screenRecord->histogram[d];
            // One rounding to single precision per addition.
            sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(count));
            --d;
        }
    }
    if (d >= 1) std::fill(colorMap, colorMap + d + 1, std::uint8_t{0});
}

void assignColorsStatistical() {
    assignColorsByThreshold(statisticalThreshold(randomUnit()));
    redrawPicture();
}
