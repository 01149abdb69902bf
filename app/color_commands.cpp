// The VIEW screen's colour commands: they change the live palette and colour
// map (never the ScreenRecord's saved copies) and show the result at once.
#include "app/color_commands.h"

#include <algorithm>
#include <cstdint>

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

}  // namespace

void restoreColors() {
    takeSavedColors();
    applyPalette();
    redrawPicture();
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

void assignColorsStatistical() {
    assignColorsByThreshold(statisticalThreshold(randomUnit()));
    redrawPicture();
}
