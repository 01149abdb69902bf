// Command line, backend selection and the platform set-up around the main sequence.
#pragma once

#include "compute/kernels.h"
#include "pc/pc.h"

// vorn16/vorn32 [--headless --script FILE] [--clock YYYY-MM-DDTHH:MM:SS.hh]
//               [--log FILE] [--printer PATH|'|COMMAND'] [--no-mouse]
// Returns the process exit code; every way the run ends comes back here.
int launchProgram(int argc, char** argv, const Build& build);
// The shutdown of a run that ended early: a closed window ends as a quit
// does; ended input ends at once, keeping nothing. Returns the exit code.
// launchProgram runs it when pc::RunEnds reaches it; the web edition also
// when its page goes away while the program waits for the browser.
int shutDownEndedRun(const pc::RunEnds& end);
