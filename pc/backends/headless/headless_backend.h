// The headless backend: the display kept in memory, a virtual clock, and input
// from a script (or none at all, for batch tools).
#pragma once

#include <memory>
#include <string>

#include "pc/backend.h"

namespace pc {

struct HeadlessOptions {
    std::string scriptPath;  // empty: no input at all (batch use)
    std::string clockStart;  // "YYYY-MM-DDTHH:MM:SS.hh"; empty: host local time
};

// nullptr with `error` set ("FILE:LINE: what is wrong") when the script cannot be read.
std::unique_ptr<Backend> makeHeadlessBackend(const HeadlessOptions& options, std::string& error);

}  // namespace pc
