// vorntool deep-check OUT.counts: pixels of a deep picture recomputed
// directly in MPFR at two precisions, against the file.
#include <cstdio>
#include <string>

#include "deep/deep_check.h"
#include "tools/commands.h"
#include "tools/poster_options.h"
#include "tools/poster_progress.h"

namespace {

constexpr const char* kDeepCheckUsage =
    "usage: vorntool deep-check OUT.counts [--samples K] [--seed S] [--help]\n"
    "  recomputes K pixels (default 200; half at random, half among the deepest below the limit and\n"
    "  next to a change of depth) directly in MPFR at the picture's precision P and at P + 64 bits,\n"
    "  leaves out those where the two disagree (unstable) and reports how many others differ from\n"
    "  the file (exit 1 when any does); --seed S: the random choice (default 1)\n"
    "  --help: print this usage and exit\n";

// Gives status 2, as does a file that cannot be read, so that status 1 is left to mean only that
// pixels differ from the file.
int usageError(const std::string& error) {
    std::fprintf(stderr, "vorntool deep-check: %s\n%s", error.c_str(), kDeepCheckUsage);
    return 2;
}

}  // namespace

int deepCheckCommand(int argc, char** argv) {
    DeepCheckSettings settings;
    std::string input;
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string arg = reader.name();
        if (arg == "--help" || arg == "-h") {
            std::fputs(kDeepCheckUsage, stdout);
            return 0;
        }
        if (arg == "--samples" || arg == "--seed") {
            std::string value;
            long number = 0;
            // An empty value counts as a missing one: --seed followed by an empty argument is
            // refused here, before any number is parsed.
            if (!reader.takeValue(value) || value.empty()) return usageError(arg + " needs a value");
            if (arg == "--samples") {
                // Each chosen pixel is held while the file is read: ten million take
                // well under a gigabyte, and days of MPFR.
                if (!parseWholeNumber(value, 1, 10000000, number))
                    return usageError("--samples takes a number from 1 to 10000000, not '" + value + "'");
                settings.samples = static_cast<int>(number);
            } else {
                if (!parseWholeNumber(value, 0, 2147483647, number))
                    return usageError("--seed takes a number from 0 to 2147483647, not '" + value + "'");
                settings.seed = static_cast<std::uint64_t>(number);
            }
        } else if (reader.isOption()) {
            // Comes after the known options, so what is left is either an unknown option or a bare
            // word. The first bare word is the counts file and a second one is refused.
            return usageError("unknown option '" + arg + "'");
        } else if (input.empty()) {
            input = arg;
        } else {
            return usageError("one counts file only, not also '" + arg + "'");
        }
    }
    if (input.empty()) return usageError("no counts file given");
    TerminalProgress progress("deep-check");
    DeepCheckResult result;
    std::string error;
    // The callback casts done to double before it divides: as integers, 50 / 200 would be 0 and
    // the share would stay there until the last pixel.
    const bool read = checkCountsFile(
        input, settings,
        [&](int done, int total) {
            progress.show(static_cast<double>(done) / total,
                          "pixel " + std::to_string(done) + " of " + std::to_string(total));
        },
        result, error);
    // A failed check ends before the summary, since the numbers in result mean something only when
    // the file was read.
    if (!read) {
        std::fprintf(stderr, "vorntool deep-check: %s\n", error.c_str());
        return 2;
    }
    // Differences go to stderr and the one summary line to stdout, so a script can read the
    // summary alone.
    for (const std::string& difference : result.differences)
        std::fprintf(stderr, "vorntool deep-check: %s\n", difference.c_str());
    std::printf("checked %d pixels: %d differ, %d unstable\n", result.checked, result.differ, result.unstable);
    // Unstable pixels leave the status alone: 200 checked with 0 differing and 5 unstable gives 0,
    // while a single differing pixel gives 1.
    return result.differ > 0 ? 1 : 0;
}
