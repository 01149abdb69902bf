// vorntool deep: a picture at any depth (lengths such as 1e-1000), computed
// by perturbation about one reference orbit in MPFR, into a PNG and a
// counts file, streamed.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "deep/deep_engine.h"
#include "tools/commands.h"
#include "tools/data_file_tool.h"
#include "tools/deep_options.h"
#include "tools/deep_render.h"
#include "tools/distinct_files.h"
#include "tools/poster_progress.h"

namespace {

constexpr const char* kDeepUsage =
    "usage: vorntool deep --center RE,IM --length L --max N --size WxH --png OUT.png [--counts OUT.counts]\n"
    "                     [--colours FILE.vrn] [--threads N] [--bla on|off] [--series on|off]\n"
    "                     [--arithmetic auto|double|extended|mixed] [--help]\n"
    "       vorntool deep --from FILE.vrn [--zoom F] ...     (that picture's frame, palette and colour map)\n"
    "       vorntool deep --location FILE.kfr ...            (Re:, Im:, Zoom:, Iterations: of an explorer's file)\n"
    "  RE, IM, L, F: decimal numbers of any length (--length 2.5e-1000); --zoom F: F times deeper at the\n"
    "  centre; --max N: the depth limit, 1 to 2147483647 (default --from's or --location's);\n"
    "  --size WxH: default 640x480; --png: in the colours of --colours FILE.vrn (or --from's), else the\n"
    "  start-up colours; --counts: every pixel's depth, with the location in OUT.counts.txt;\n"
    "  --threads N: worker threads (0: all cores); --bla, --series, --arithmetic: the engine's modes,\n"
    "  to compare\n"
    "  --help: print this usage and exit\n";

// For whatever the command line got wrong, including an input file that is refused: status 2 and
// the usage. Failures of the work itself go through fail, with status 1 and no usage.
int usageError(const std::string& error) {
    std::fprintf(stderr, "vorntool deep: %s\n%s", error.c_str(), kDeepUsage);
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "vorntool deep: %s\n", error.c_str());
    return 1;
}

// Rounds up by adding one byte less than a megabyte before the shift: 1 byte and 1048576 bytes
// both show as 1 MB, 1048577 bytes as 2 MB.
std::string megabytes(std::int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

int deepCommand(int argc, char** argv) {
    DeepOptions o;
    std::string error;
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string arg = reader.name();
        if (arg == "--help" || arg == "-h") {
            std::fputs(kDeepUsage, stdout);
            return 0;
        }
        // NotOurs falls through to the two refusals below, which only word the message differently
        // for an option and for a bare word. The error text is set only with Bad.
        const DeepOptionTaken taken = takeDeepOption(reader, o, error);
        if (taken == DeepOptionTaken::Bad) return usageError(error);
        if (taken == DeepOptionTaken::Yes) continue;
        if (reader.isOption()) return usageError("unknown option '" + arg + "'");
        return usageError("no operands are taken, not '" + arg + "'");
    }
    if (o.png.empty() && o.counts.empty()) return usageError("no output given (--png OUT.png, --counts OUT.counts)");
    // Compared before anything is opened for writing. The entries marked true are written by this
    // command. The location's name is derived from --counts, so it can clash without having been
    // typed: --counts a with --png a.txt is such a case, and an empty path stands for no location
    // file.
    const std::string shared = sharedOutput({{o.fromFile, "--from"},
                                             {o.locationFile, "--location"},
                                             {o.colorsFile, "--colours"},
                                             {o.png, "--png", true},
                                             {o.counts, "--counts", true},
                                             {o.counts.empty() ? "" : o.counts + ".txt", "--counts' location", true}});
    if (!shared.empty()) return usageError(shared);
    // The location goes beside the counts: beside /dev/null it would be a
    // new file among the devices.
    struct stat info {};
    // stat fails for a file that does not exist yet, so a new name passes. It follows links, so a
    // link to a device is refused like the device itself.
    if (!o.counts.empty() && stat(o.counts.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)))
        return usageError("--counts " + o.counts + " is a device: its location would be written beside it, as " +
                          o.counts + ".txt");

    // Must come before deepPictureColors, which takes the start-up colours from the program's
    // state when neither --colours nor --from is given.
    if (!startBatchProgram(error)) return fail(error);
    DeepLocation location;
    if (!resolveDeepLocation(o, location, error)) return usageError(error);

    // The colours: --colours', else --from's, else the start-up ones.
    static PictureColors colors;
    if (!deepPictureColors(o, colors, error)) return usageError(error);

    const DeepMemory memory = deepMemory(location, o.engine);
    // Half of what is free: the picture, the encoder and the rest of the machine keep the other half.
    const std::int64_t budget = memory.available / 2;
    // A warning only; the run goes on, because the figure is an upper bound and a reference that
    // escapes early takes less. It appears above 256 MB or above the budget. With 8 GB available
    // the budget is 4 GB: a need of 300 MB prints the first part alone, a need of 5 GB prints
    // both.
    if (memory.needed > (std::int64_t{256} << 20) || memory.needed > budget)
        std::fprintf(
            stderr, "vorntool deep: the reference orbit and tables of %u iterations take at most %s%s\n",
            location.maxDepth, megabytes(memory.needed).c_str(),
            memory.needed > budget
                ? (", more than the " + megabytes(budget) + " available: the reference must escape early").c_str()
                : "");

    TerminalProgress progress("deep");
    DeepEngine engine;
    // The share stays at 0 during the orbit, as it measures finished rows; only the text moves
    // until the first row is written.
    const ReferenceOrbit::Progress onOrbit = [&](std::int64_t done, std::int64_t total) {
        progress.show(0.0, "reference orbit, iteration " + std::to_string(done) + " of " + std::to_string(total));
    };
    // The engine must be prepared before the render, which reads the picture's size and the kernel
    // from it.
    if (!engine.prepare(location, o.engine, budget, onOrbit, error)) return fail(error);
    DeepRenderJob job;
    // The job holds plain pointers, so engine and colors must outlive the render. An empty pngPath
    // or countsPath means that output is not written.
    job.engine = &engine;
    job.colors = &colors;
    job.pngPath = o.png;
    job.countsPath = o.counts;
    job.threads = o.threads;
    const DeepProgress onRow = [&](int done, int total) {
        progress.show(static_cast<double>(done) / total,
                      "row " + std::to_string(done) + " of " + std::to_string(total));
    };
    if (!renderDeepPicture(job, onRow, error)) return fail(error);
    return 0;
}
