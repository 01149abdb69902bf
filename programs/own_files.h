// The files a run of vorn16/vorn32 keeps for itself: its script, its log and
// its printer file, which none of its other outputs may replace.
#pragma once

#include <string>
#include <vector>

#include "programs/launch_options.h"

struct OwnFile {
    std::string role;  // as the command line names it: "--log", or "the printer file"
    std::string path;
};
// The run's own files that the command line names (the printer file also
// when it is the default vornax.prn; a print command is no file).
std::vector<OwnFile> ownFiles(const LaunchOptions& options);

// Tells the PC services which files those are; empty when they are apart
// from temp.vrn (where the picture is kept at the end), else the usage error.
std::string keepOwnFilesApart(const LaunchOptions& options);
