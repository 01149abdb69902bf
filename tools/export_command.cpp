// vorntool export FILE.vrn OUT.png: the picture of a data file as the program
// shows it, through its saved colour map and palette at its mode's geometry.
#include <cstdio>
#include <string>

#include "files/data_file_load.h"
#include "files/picture_drawing.h"
#include "host/png_writer.h"
#include "tools/commands.h"
#include "tools/data_file_tool.h"
#include "tools/distinct_files.h"
#include "tools/tool_output.h"

namespace {

// Exit code 1 stands for work that failed; a wrong command line gives 2.
int fail(const std::string& error) {
    std::fprintf(stderr, "vorntool export: %s\n", error.c_str());
    return 1;
}

}  // namespace

int exportCommand(int argc, char** argv) {
    const int usage = checkFileArguments(argc, argv, 2,
                                         "usage: vorntool export FILE.vrn OUT.png\n"
                                         "  draws the picture of a data file into a PNG, as the VIEW screen shows it\n"
                                         "  --help  print this usage and exit\n");
    // A negative result means that exactly two names were given, so argv[1] and argv[2] can be
    // read below.
    if (usage >= 0) return usage;
    const std::string shared = sharedOutput({{argv[1], "the data file"}, {argv[2], "the PNG", true}});
    if (!shared.empty()) {
        std::fprintf(stderr, "vorntool export: %s\n", shared.c_str());
        return 2;
    }
    std::string error;
    StagedDataFile staged;
    // The start-up must come before the load. The second call is skipped when the first fails, so
    // the error text belongs to the step that went wrong.
    if (!startBatchProgram(error) || !loadHostDataFile(argv[1], staged, error)) return fail(error);
    // An image of width 0 marks a failed drawing, with the reason in error.
    const host::RgbImage image = drawHeldPicture(error);
    if (image.width == 0) return fail(error);
    std::string reason;
    if (!host::writePng(argv[2], image, 0, &reason)) return fail(cannotWrite(argv[2], reason));
    return 0;
}
