// Pictures as 8-bit RGB PNG files, compressed on several threads
// (host/png_encoder.h): the bytes depend only on the image.
#pragma once

#include <string>

#include "host/rgb_image.h"

namespace host {

// Writes `image` to `path` through an atomic output, on `threads` threads (0:
// one per core); false on failure, when any earlier file at `path` stays whole
// and `reason` (when given) says why in the system's words ("No space left on
// device"), or is empty when the image itself cannot be a PNG.
bool writePng(const std::string& path, const RgbImage& image, int threads = 0, std::string* reason = nullptr);

}  // namespace host
