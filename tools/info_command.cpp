// STUB: replaced by the info command.
#include <cstdio>

#include "tools/commands.h"

int infoCommand(int, char**) {
    std::fputs("vorntool: not available yet\n", stderr);
    return 1;
}
