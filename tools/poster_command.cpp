// vorntool poster FILE.vrn -o OUT.png: a data file's frame at any size,
// computed again by the program's kernels and drawn in the file's colours.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/compute_settings.h"
#include "display/mode_table.h"
#include "tools/commands.h"
#include "tools/data_file_tool.h"
#include "tools/distinct_files.h"
#include "tools/poster_progress.h"
#include "tools/poster_source.h"

namespace {

constexpr const char* kPosterUsage =
    "usage: vorntool poster FILE.vrn -o OUT.png [--size WxH] [--supersample N] [--method real|fixed]\n"
    "                       [--build 16|32] [--max D] [--threads N] [--help]\n"
    "  --size: the poster's pixels (default: four times the file's mode size); the frame's length\n"
    "  spans the width; --supersample N: N x N samples per pixel, averaged in linear light;\n"
    "  --method, --max: default the file's; --build: the kernels (default 32);\n"
    "  --threads N: worker threads of the fast engine (0: all cores)\n"
    "  --help: print this usage and exit\n";

// Returns 2 for a wrong command line and shows the usage; fail() returns 1 for work that could not
// be done. Both only report: the caller has to return their result.
int usageError(const std::string& error) {
    std::fprintf(stderr, "vorntool poster: %s\n%s", error.c_str(), kPosterUsage);
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "vorntool poster: %s\n", error.c_str());
    return 1;
}

}  // namespace

// Settles everything that can be refused before rendering starts: first the arguments, then the
// data file, then the size, whose default depends on that file.
int posterCommand(int argc, char** argv) {
    PosterSettings settings;
    std::string input, output, error;
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string arg = reader.name();
        if (arg == "--help" || arg == "-h") {
            std::fputs(kPosterUsage, stdout);
            return 0;
        }
        // The shared options are tried first. Yes means that the option and its value are used up,
        // so only names that are not shared reach the tests below.
        const OptionTaken taken = takePosterOption(reader, settings, error);
        if (taken == OptionTaken::Bad) return usageError(error);
        if (taken == OptionTaken::Yes) continue;
        if (arg == "-o") {
            std::string value;
            // An empty name is refused here because an empty `output` stands for "not given yet"
            // in the tests for a repeated and a missing -o.
            if (!reader.takeValue(value) || value.empty()) return usageError("-o needs a file name");
            if (!output.empty()) return usageError("-o is given twice");
            output = value;
        } else if (reader.isOption()) {
            return usageError("unknown option '" + arg + "'");
        } else if (input.empty()) {
            input = arg;
        } else {
            return usageError("one data file only, not also '" + arg + "'");
        }
    }
    if (input.empty()) return usageError("no data file given");
    if (output.empty()) return usageError("no output given (-o OUT.png)");
    const std::string shared = sharedOutput({{input, "the data file"}, {output, "-o", true}});
    if (!shared.empty()) return usageError(shared);

    if (!startBatchProgram(error)) return fail(error);
    const auto record = std::make_unique<ScreenRecord>();
    PictureFrame frame;
    if (!readPictureFrame(input, *record, frame, error)) return fail(error);
    // Once either side is set, both come from the settings, so a given size is never mixed with
    // the mode's. Without one, a 320 x 200 mode gives 1280 x 800.
    const int width = settings.width > 0 || settings.height > 0 ? settings.width : 4 * frame.modeWidth;
    const int height = settings.width > 0 || settings.height > 0 ? settings.height : 4 * frame.modeHeight;
    if (!checkPosterSize(width, height, settings.supersample, error)) return usageError(error);

    const auto colors = std::make_unique<PictureColors>();  // large: kept out of the stack
    // The mode can be dereferenced without a test: readPictureFrame has already refused a record
    // whose mode findVideoMode does not know.
    savedPictureColors(*record, *findVideoMode(frame.videoMode), *colors);
    // The renderer reads its worker count from this global, not from the job, so it must be set
    // before renderPosterPng; 0 becomes the number of cores there.
    engineSettings.threads = settings.threads;
    // The job keeps a pointer to the colours, which therefore have to live until rendering ends.
    const PosterJob job = posterJob(frame, settings, width, height, *colors);
    const std::string warning = fixedPointWarning(job);
    // Only a warning: the poster is still rendered with the chosen method.
    if (!warning.empty()) std::fprintf(stderr, "vorntool poster: %s\n", warning.c_str());

    TerminalProgress progress("poster");
    const PosterProgress onRow = [&](int done, int total) {
        // The cast comes before the division, as integers would give 0 until the last row.
        progress.show(static_cast<double>(done) / total,
                      "row " + std::to_string(done) + " of " + std::to_string(total));
    };
    if (!renderPosterPng(job, output, onRow, error)) return fail(error);
    return 0;
}
