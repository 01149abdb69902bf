/*
 * Registers the run's input files, log and printer file with the PC services, then asks whether
 * temp.vrn coincides with one of them.
 */
#include "programs/own_files.h"

#include "pc/platform_setup.h"
#include "programs/backend_choice.h"

std::string keepOwnFilesApart(const LaunchOptions& options) {
    for (const auto& [option, path] : backendInputFiles(options)) pc::keepFileApart(option, path);
    if (options.hasLog) pc::keepFileApart("--log", options.log);
    // An empty value makes openPrinter fall back to this same name, so change both together; a '|'
    // value is a command and has no file.
    if (options.printer.empty())
        pc::keepFileApart("the printer file", "vornax.prn");
    else if (options.printer[0] != '|')
        pc::keepFileApart("--printer", options.printer);
    // The picture is kept as temp.vrn where the program starts.
    const std::string kept = pc::keptFileAt("temp.vrn");
    if (kept.empty()) return {};
    return kept + " is the same file as temp.vrn, where the picture is kept at the end: nothing is written";
}
