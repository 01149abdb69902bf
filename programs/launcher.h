// Command line, backend selection and the platform set-up around the main sequence.
#pragma once

#include "compute/kernels.h"

// vorn16/vorn32 [--headless --script FILE] [--clock YYYY-MM-DDTHH:MM:SS.hh]
//               [--log FILE] [--printer PATH|'|COMMAND'] [--no-mouse]
// Returns the process exit code; every way the run ends comes back here.
int launchProgram(int argc, char** argv, const Build& build);
