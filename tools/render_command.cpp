// STUB: replaced by the render command.
#include <cstdio>

#include "tools/commands.h"

int renderCommand(int, char**) {
    std::fputs("vorntool: not available yet\n", stderr);
    return 1;
}
