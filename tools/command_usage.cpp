/*
 * Settles a command's arguments before it does any work: the caller goes on only when the result
 * is negative, and otherwise exits with the code it was given.
 */
#include <cstdio>
#include <cstring>

#include "host/option_reader.h"
#include "tools/commands.h"

int checkFileArguments(int argc, char** argv, int count, const char* usage) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        if (reader.isOption()) {
            std::fprintf(stderr, "vorntool %s: unknown option '%s'\n%s", argv[0], reader.argument(), usage);
            return 2;
        }
    }
    // argv[0] is the command's own name, so two file names arrive as argc 3.
    if (argc - 1 != count) {
        std::fprintf(stderr, "vorntool %s: takes %d file name%s, not %d\n%s", argv[0], count, count == 1 ? "" : "s",
                     argc - 1, usage);
        return 2;
    }
    return -1;
}
