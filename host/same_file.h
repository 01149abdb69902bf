// Whether two paths name one file, so that writing the one would destroy the
// other: an output must never replace an input of the same command.
#pragma once

#include <string>

namespace host {

// True when `a` and `b` are the same regular file (the same device and inode,
// links followed), or neither exists and both name the same place (links
// followed to the file they would make). A FIFO or
// a device is never "the same file": writing into it replaces nothing.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace host
