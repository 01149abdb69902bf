// The build whose kernels and title the program runs with: program state, so
// it lives here and not with the kernels, which only provide the Builds. Each
// program sets it to its own before startUp, and the tools per their options.
#pragma once

#include "compute/kernels.h"

extern const Build* currentBuild;
