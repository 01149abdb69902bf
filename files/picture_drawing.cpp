/*
 * Draws the held picture into an image by running the row renderer and the frame renderer while
 * the saved colours are in place.
 */
#include "files/picture_drawing.h"

#include "display/row_renderer.h"
#include "display/saved_colors.h"
#include "pc/frame_renderer.h"
#include "pc/pc.h"

host::RgbImage drawHeldPicture(std::string& error) {
    host::RgbImage image;
    // Drawn through the picture's saved colours, keeping the live ones.
    const bool hasMode = withSavedColors([&image] {
        redrawPicture();
        pc::renderFrame(pc::adapter(), true, image);
    });
    if (!hasMode) {
        error = "the picture has no graphics mode";
        return image;
    }
    // A frame without area counts as failure, and the caller gets a fresh empty image.
    if (image.width <= 0 || image.height <= 0) {
        image = host::RgbImage{};
        error = "the picture could not be drawn";
    }
    return image;
}
