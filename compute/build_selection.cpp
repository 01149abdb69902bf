// The build whose kernels the program runs: each program sets it to its own
// before startUp, and the tools per their options. The core library cannot
// name a default, since a program links only one of the two kernel sets.
#include "compute/kernels.h"

const Build* currentBuild = nullptr;
