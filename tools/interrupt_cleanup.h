// Temporary files that an interrupt (Ctrl-C, a hang-up, a kill) removes on
// its way out, so that a stopped poster or flight leaves nothing half-made.
#pragma once

#include <string>

// Removes `path` if the process is interrupted before forgetOnInterrupt(path).
void removeOnInterrupt(const std::string& path);
void forgetOnInterrupt(const std::string& path);
