/*
 * Builds the colour tables of a picture and converts between sRGB codes and linear light. Saved
 * colours are decoded once per pixel value, so averaging samples needs only look-ups, and
 * encodeSrgb turns each average back by searching precomputed thresholds instead of calling pow.
 */
#include "tools/poster_colors.h"

#include <algorithm>
#include <cmath>

#include "display/saved_colors.h"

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

// Built on the first call; a local static's initialisation is thread-safe, so several threads may
// encode rows at once.
const SrgbThresholds& thresholds() {
    static const SrgbThresholds table;
    return table;
}

}  // namespace

float decodeSrgb(std::uint8_t code) { return static_cast<float>(decodeExact(code / 255.0)); }

// The count of thresholds at or below the value is the code itself, so results stay within 0 to
// 255: negative input gives 0, input above 1 gives 255. Linear 0.5 passes thresholds 0 to 187 and
// gives 188.
std::uint8_t encodeSrgb(float linear) {
    const auto& between = thresholds().between;
    return static_cast<std::uint8_t>(std::upper_bound(between.begin(), between.end(), linear) - between.begin());
}

void savedPictureColors(const ScreenRecord& record, const VideoMode& mode, PictureColors& colors) {
    const std::array<std::uint32_t, 256> shown = savedPaletteColors(mode, record.palette);
    // The line routines store the low byte of the colour within the mask.
    const auto mask = static_cast<std::uint16_t>(mode.colorMask);
    // With a mask of 0x0F, a map entry of 0x12 gives pixel value 2.
    for (int depth = 0; depth < kHistogramSize; ++depth)
        colors.indexOfDepth[depth] = static_cast<std::uint8_t>((record.colorMap[depth] & mask) & 0xFF);
    for (int index = 0; index < 256; ++index) {
        const std::uint32_t rgb = shown[index];
        const std::uint8_t channel[3] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                         static_cast<std::uint8_t>(rgb)};
        for (int c = 0; c < 3; ++c) {
            colors.srgb[index][c] = channel[c];
            colors.linear[index][c] = decodeSrgb(channel[c]);
        }
    }
}
