// vorntool: batch rendering, data-file inspection, PNG export, print preview,
// posters and zoom flights.
#include <cstdio>
#include <cstring>

#include "host/atomic_output.h"
#include "host/broken_pipe.h"
#include "host/file_size_limit.h"
#include "host/interrupt_cleanup.h"
#include "host/standard_output.h"
#include "pc/pc.h"
#include "tools/commands.h"

#ifndef VORNAX_VERSION
#error "VORNAX_VERSION is the version, set once in the top CMakeLists.txt"
#endif

namespace {
struct Command {
    const char* name;
    const char* summary;  // one line of `vorntool --help`
    int (*run)(int argc, char** argv);
};

// Every command: its name on the command line, what it does, where it runs.
constexpr Command kCommands[] = {
    {"render", "computes a picture as vorn16/vorn32 would: its runs, summary, data file, PNG", &renderCommand},
    {"info", "describes a data file field by field", &infoCommand},
    {"export", "draws the picture of a data file into a PNG", &exportCommand},
    {"print-preview", "draws the pages of a printer stream as the printer would, in one PNG", &printPreviewCommand},
    {"poster", "draws a data file's frame at any size into a PNG, streamed", &posterCommand},
    {"flight", "renders a zoom flight between data files or along a lineage", &flightCommand},
};

void printUsage(std::FILE* out) {
    std::fputs("usage: vorntool COMMAND ARGUMENTS    (vorntool COMMAND --help: the command's own usage)\n", out);
    for (const Command& command : kCommands) std::fprintf(out, "  %-13s  %s\n", command.name, command.summary);
    std::fputs("  --help         print this usage and exit\n", out);
    std::fputs("  --version      print the version (" VORNAX_VERSION ") and exit\n", out);
}

int runCommand(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("vorntool: a command is needed\n", stderr);
        printUsage(stderr);
        return 2;
    }
    const char* name = argv[1];
    host::waitForFifoReaders(true);
    // Ctrl-C or a kill leaves no half-made output behind.
    host::removeTemporariesOnInterrupt();
    // Past `ulimit -f` an output fails with its reason instead of killing vorntool.
    host::failWritesPastFileSizeLimit();
    // A reader that goes away (`| head`) is a failed write, not a silent death.
    host::failWritesToClosedPipes();
    for (const Command& command : kCommands) {
        if (std::strcmp(name, command.name) == 0) return command.run(argc - 1, argv + 1);
    }
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
        printUsage(stdout);
        return 0;
    }
    if (std::strcmp(name, "--version") == 0) {
        std::puts("vorntool " VORNAX_VERSION);
        return 0;
    }
    std::fprintf(stderr, "vorntool: unknown command '%s'\n", name);
    printUsage(stderr);
    return 2;
}
}  // namespace

// The command's exit code, or 1 when what it printed could not all be written.
int checkedStandardOutput(int exitCode) {
    std::string reason;
    if (host::flushStandardOutput(reason)) return exitCode;
    std::fprintf(stderr, "vorntool: cannot write the standard output: %s\n", reason.c_str());
    return exitCode == 0 ? 1 : exitCode;
}

int main(int argc, char** argv) {
    try {
        return checkedStandardOutput(runCommand(argc, argv));
    } catch (const pc::RunEnds&) {
        // A batch run has no input: a command that waits for some ends here
        // (the headless backend has said so on stderr).
        return checkedStandardOutput(3);
    }
}
