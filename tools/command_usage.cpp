#include <cstdio>
#include <cstring>

#include "tools/commands.h"

int checkFileArguments(int argc, char** argv, int count, const char* usage) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        // A file whose name starts with '-' is still reachable as ./-name.
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "vorntool %s: unknown option '%s'\n%s", argv[0], argv[i], usage);
            return 2;
        }
    }
    if (argc - 1 != count) {
        std::fprintf(stderr, "vorntool %s: takes %d file name%s, not %d\n%s", argv[0], count, count == 1 ? "" : "s",
                     argc - 1, usage);
        return 2;
    }
    return -1;
}
