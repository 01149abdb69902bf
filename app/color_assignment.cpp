#include "app/color_assignment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/color_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/settings.h"

namespace {

void copyEntry(std::uint8_t (&to)[3], const std::uint8_t (&from)[3]) { std::memcpy(to, from, sizeof to); }

}  // namespace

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
