/*
 * Goes through the pairs of named files and describes the first clash that involves an output, or
 * returns an empty string when there is none.
 */
#include "tools/distinct_files.h"

#include "host/same_file.h"

std::string sharedOutput(const std::vector<CommandFile>& files) {
    for (std::size_t later = 1; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const CommandFile& a = files[earlier];
            const CommandFile& b = files[later];
            if (!a.output && !b.output) continue;            // two inputs may well be one file
            if (a.path.empty() || b.path.empty()) continue;  // an output not asked for
            if (!host::sameFile(a.path, b.path)) continue;
            // Of two outputs the later one is named first; otherwise the output comes before the
            // input it would replace.
            const CommandFile& output = b.output ? b : a;
            const CommandFile& other = b.output ? a : b;
            return output.path + " (" + output.role + ") is the same file as " + other.path + " (" + other.role +
                   "): nothing is written";
        }
    }
    return {};
}
