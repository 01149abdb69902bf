#include "programs/own_files.h"

#include "pc/platform_setup.h"
#include "programs/backend_choice.h"

std::vector<OwnFile> ownFiles(const LaunchOptions& options) {
    std::vector<OwnFile> files;
    for (const auto& [option, path] : backendInputFiles(options)) files.push_back({option, path});
    if (options.hasLog) files.push_back({"--log", options.log});
    if (options.printer.empty())
        files.push_back({"the printer file", "vornax.prn"});
    else if (options.printer[0] != '|')
        files.push_back({"--printer", options.printer});
    return files;
}

std::string keepOwnFilesApart(const LaunchOptions& options) {
    for (const OwnFile& file : ownFiles(options)) pc::keepFileApart(file.role, file.path);
    // The picture is kept as temp.vrn where the program starts.
    const std::string kept = pc::keptFileAt("temp.vrn");
    if (kept.empty()) return {};
    return kept + " is the same file as temp.vrn, where the picture is kept at the end: nothing is written";
}
