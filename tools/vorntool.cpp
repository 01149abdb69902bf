// vorntool: batch rendering, data-file inspection, PNG export and print preview.
#include <cstdio>
#include <cstring>

#include "pc/atomic_output.h"
#include "pc/interrupt_cleanup.h"
#include "tools/commands.h"

namespace {
void printUsage(std::FILE* out) {
    std::fputs(
        "usage: vorntool COMMAND ARGUMENTS    (vorntool COMMAND --help: the command's own usage)\n"
        "  render         computes a picture as vorn16/vorn32 would: its runs, summary, data file, PNG\n"
        "  info           describes a data file field by field\n"
        "  export         draws the picture of a data file into a PNG\n"
        "  print-preview  draws the pages of a printer stream as the printer would, in one PNG\n"
        "  --help         print this usage and exit\n",
        out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("vorntool: a command is needed\n", stderr);
        printUsage(stderr);
        return 2;
    }
    const char* command = argv[1];
    pc::host::waitForFifoReaders(true);
    // Ctrl-C or a kill leaves no half-made output behind.
    pc::host::removeTemporariesOnInterrupt();
    if (std::strcmp(command, "render") == 0) return renderCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "info") == 0) return infoCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "export") == 0) return exportCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "print-preview") == 0) return printPreviewCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "poster") == 0) return posterCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "flight") == 0) return flightCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        printUsage(stdout);
        return 0;
    }
    std::fprintf(stderr, "vorntool: unknown command '%s'\n", command);
    printUsage(stderr);
    return 2;
}
