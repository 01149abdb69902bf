// No default: a program links only one of the two kernel sets.
#include "app/current_build.h"

const Build* currentBuild = nullptr;
