// STUB: replaced by the print_preview command.
#include <cstdio>

#include "tools/commands.h"

int printPreviewCommand(int, char**) {
    std::fputs("vorntool: not available yet\n", stderr);
    return 1;
}
