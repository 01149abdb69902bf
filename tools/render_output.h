// What `vorntool render` makes of the held picture: the run bytes of the
// chain, a one-line JSON summary, a data file and the image of the screen.
#pragma once

#include <string>

#include "host/rgb_image.h"

namespace render {

// {"blockCount":N,"used":[...],"minDepth":M,"pixels":P,"maxDepth":D,"iterations":I}
std::string summaryJson();

// Each file is written completely or not at all (through a temporary file
// beside it); false with `error` set.
bool writeRunBytes(const std::string& path, std::string& error);
// A data file as the program writes it: the record takes the live frame and
// colours and the file's name as entry 0 of the lineage.
bool writeDataFileAt(const std::string& path, std::string& error);
// The adapter's screen as a person sees it, for the picture writers.
host::RgbImage screenImage();

}  // namespace render
