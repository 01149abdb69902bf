#include "tools/poster_colors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/color_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/start_settings.h"
#include "display/palette.h"
#include "display/video_modes.h"
#include "pc/frame_renderer.h"
#include "pc/pc.h"

namespace {

double decodeExact(double s) { return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); }

// The linear values halfway between neighbouring code values: code v + 1
// begins where the continuous encoding reaches v + 0.5.
struct SrgbThresholds {
    std::array<float, 255> between{};
    SrgbThresholds() {
        for (int v = 0; v < 255; ++v) between[v] = static_cast<float>(decodeExact((v + 0.5) / 255.0));
    }
};

const SrgbThresholds& thresholds() {
    static const SrgbThresholds table;
    return table;
}

}  // namespace

float decodeSrgb(std::uint8_t code) { return static_cast<float>(decodeExact(code / 255.0)); }

std::uint8_t encodeSrgb(float linear) {
    const auto& between = thresholds().between;
    return static_cast<std::uint8_t>(std::upper_bound(between.begin(), between.end(), linear) - between.begin());
}

void takeHeldPictureColors(PictureColors& colors) {
    std::uint8_t livePalette[256][3];
    std::uint8_t liveColorMap[kHistogramSize];
    std::memcpy(livePalette, palette, sizeof palette);
    std::memcpy(liveColorMap, colorMap, sizeof colorMap);
    takeSavedColors();
    setVideoMode(screenRecord->videoMode);
    applyPalette();
    const std::array<std::uint32_t, 256> shown = pc::graphicsColors(pc::adapter());
    // The line routines store the low byte of the colour within the mask.
    const auto mask = static_cast<std::uint16_t>(colorMask);
    for (int depth = 0; depth < kHistogramSize; ++depth)
        colors.indexOfDepth[depth] = static_cast<std::uint8_t>((colorMap[depth] & mask) & 0xFF);
    for (int index = 0; index < 256; ++index) {
        const std::uint32_t rgb = shown[index];
        const std::uint8_t channel[3] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                         static_cast<std::uint8_t>(rgb)};
        for (int c = 0; c < 3; ++c) {
            colors.srgb[index][c] = channel[c];
            colors.linear[index][c] = decodeSrgb(channel[c]);
        }
    }
    std::memcpy(palette, livePalette, sizeof palette);
    std::memcpy(colorMap, liveColorMap, sizeof colorMap);
}

void takeStartUpColors(PictureColors& colors) {
    std::memcpy(screenRecord->palette, palette, sizeof palette);
    std::memcpy(screenRecord->colorMap, colorMap, sizeof colorMap);
    screenRecord->videoMode = kStartVideoMode;
    takeHeldPictureColors(colors);
}
