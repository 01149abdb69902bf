// The held picture as an image: drawn through the saved colour map and
// palette at its video mode's geometry, as the VIEW screen shows it. The
// image goes to whichever writer the command chose (host/png_writer.h).
#pragma once

#include <string>

#include "host/rgb_image.h"

// Uses the headless adapter and keeps the live colours; an empty image (with
// `error` set) when the picture cannot be drawn.
host::RgbImage drawHeldPicture(std::string& error);
