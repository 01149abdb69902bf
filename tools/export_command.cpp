// STUB: replaced by the export command.
#include <cstdio>

#include "tools/commands.h"

int exportCommand(int, char**) {
    std::fputs("vorntool: not available yet\n", stderr);
    return 1;
}
