/*
 * Renders the held picture to an RGB image through the ordinary screen drawing: it sets the mode,
 * redraws with the saved colours and captures the frame. The live palette and colour map are
 * borrowed for this and restored, while the video mode stays as set here.
 */
#include "files/picture_drawing.h"

#include <cstring>

#include "core/color_state.h"
#include "core/picture_state.h"
#include "display/palette.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "pc/frame_renderer.h"
#include "pc/pc.h"

host::RgbImage drawHeldPicture(std::string& error) {
    host::RgbImage image;
    const std::uint8_t mode = screenRecord->videoMode;
    // Checked before any global changes, so this return has nothing to restore.
    if (findVideoMode(mode) == nullptr) {
        error = "the picture has no graphics mode";
        return image;
    }
    // Draw through the picture's saved colours, keeping the live ones.
    std::uint8_t livePalette[256][3];
    std::uint8_t liveColorMap[kHistogramSize];
    std::memcpy(livePalette, palette, sizeof palette);
    std::memcpy(liveColorMap, colorMap, sizeof colorMap);
    takeSavedColors();

    setVideoMode(mode);
    applyPalette();
    redrawPicture();
    pc::renderFrame(pc::adapter(), true, image);

    // Restored ahead of the size test, so that a failed drawing also leaves the live colours as
    // they were.
    std::memcpy(palette, livePalette, sizeof palette);
    std::memcpy(colorMap, liveColorMap, sizeof colorMap);

    if (image.width <= 0 || image.height <= 0) {
        image = host::RgbImage{};
        error = "the picture could not be drawn";
    }
    return image;
}
