// Pictures as 8-bit RGB PNG files, through libpng's simplified writer.
#include "host/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "host/atomic_output.h"

namespace host {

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
    // An atomic output: a failed write leaves any earlier file whole.
    AtomicOutput output;
    if (!output.open(path)) return false;
    bool written = png_image_write_to_stdio(&png, output.stream(), 0, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written && output.commit();
}

}  // namespace host
