// STUB: replaced by the PC services and the backends.
#include "shell/platform/launcher.h"
#include "shell/platform/pc.h"

int launchProgram(int, char**, const Build&, pc::WindowBackendFactory) { return 0; }
