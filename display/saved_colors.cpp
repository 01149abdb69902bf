/*
 * Works with a picture's saved colours in two ways: one function computes the 256 values they show
 * on a throwaway adapter, the other lends them to the live globals while a callback draws. For the
 * second, the live palette and colour map wait in stack copies until the callback returns.
 */
#include "display/saved_colors.h"

#include <cstring>
#include <memory>

#include "core/color_state.h"
#include "core/picture_state.h"
#include "display/palette.h"
#include "display/video_modes.h"
#include "pc/bios_defaults.h"
#include "pc/frame_renderer.h"

std::array<std::uint32_t, 256> savedPaletteColors(const VideoMode& mode, const std::uint8_t (&palette)[256][3]) {
    // An adapter of its own, as the mode set leaves it, then the palette.
    auto adapter = std::make_unique<pc::Adapter>();
    adapter->biosMode = mode.graphics.biosMode;
    adapter->colors = mode.graphics.colors;
    adapter->width = mode.graphics.width;
    adapter->height = mode.graphics.height;
    pc::loadBiosDefaultColors(*adapter, mode.graphics.colors);
    loadPalette(*adapter, palette);
    return pc::graphicsColors(*adapter);
}

bool withSavedColors(const std::function<void()>& use) {
    const std::uint8_t mode = screenRecord->videoMode;
    if (findVideoMode(mode) == nullptr) return false;
    std::uint8_t livePalette[256][3];
    std::uint8_t liveColorMap[kHistogramSize];
    std::memcpy(livePalette, palette, sizeof palette);
    std::memcpy(liveColorMap, colorMap, sizeof colorMap);
    takeSavedColors();
    setVideoMode(mode);
    applyPalette();
    use();
    // Only the two arrays go back: palette is not applied again, and the video mode set above
    // stays in force.
    std::memcpy(palette, livePalette, sizeof palette);
    std::memcpy(colorMap, liveColorMap, sizeof colorMap);
    return true;
}
