// Pictures as 8-bit RGB PNG files, through libpng's simplified writer.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "shell/platform/frame_renderer.h"

namespace pc {

bool writePng(const std::string& path, const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Written beside the target and renamed, so a failed write leaves any earlier file whole.
    const std::string temporary = path + ".tmp";
    bool written = png_image_write_to_file(&png, temporary.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    if (written) written = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) std::remove(temporary.c_str());
    return written;
}

}  // namespace pc
