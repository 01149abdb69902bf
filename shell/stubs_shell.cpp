// STUB: replaced by the main sequence.
#include "shell/startup.h"

bool startUp() { return true; }
int runMainSequence() { return 0; }
