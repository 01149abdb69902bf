// Command line, backend selection and the platform set-up around the main sequence.
#pragma once

#include <memory>
#include <string>

#include "compute/kernels.h"
#include "pc/backend.h"

namespace pc {
// Makes the window backend; nullptr with `error` set when no display can be opened.
using WindowBackendFactory = std::unique_ptr<Backend> (*)(const std::string& title, std::string& error);
}  // namespace pc

// vorn16/vorn32 [--headless --script FILE] [--clock YYYY-MM-DDTHH:MM:SS.hh]
//               [--log FILE] [--printer PATH|'|COMMAND'] [--no-mouse]
// windowFactory may be nullptr in builds without a window backend.
int launchProgram(int argc, char** argv, const Build& build, pc::WindowBackendFactory windowFactory);
