// The files a run of vorn16/vorn32 keeps for itself: its script, its log and
// its printer file, which none of its other outputs may replace.
#pragma once

#include <string>

#include "programs/launch_options.h"

// Tells the PC services which files those are; empty when they are apart
// from temp.vrn (where the picture is kept at the end), else the usage error.
std::string keepOwnFilesApart(const LaunchOptions& options);
