#include "programs/own_files.h"

#include "pc/platform_setup.h"

std::string keepOwnFilesApart(const LaunchOptions& options) {
    if (options.hasScript) pc::keepFileApart("--script", options.script);
    if (options.hasLog) pc::keepFileApart("--log", options.log);
    if (options.printer.empty())
        pc::keepFileApart("the printer file", "vornax.prn");
    else if (options.printer[0] != '|')
        pc::keepFileApart("--printer", options.printer);
    // The picture is kept as temp.vrn where the program starts.
    const std::string kept = pc::keptFileAt("temp.vrn");
    if (kept.empty()) return {};
    return kept + " is the same file as temp.vrn, where the picture is kept at the end: nothing is written";
}
