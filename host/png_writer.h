// Pictures as 8-bit RGB PNG files.
#pragma once

#include <string>

#include "host/rgb_image.h"

namespace host {

// Writes `image` to `path` through an atomic output; false on failure, when
// any earlier file at `path` stays whole.
bool writePng(const std::string& path, const RgbImage& image);

}  // namespace host
