/*
 * Turns typed names and host paths into the fixed-size names a picture carries, tests whether such
 * a name can stand for a file, and keeps the held picture's list of earlier names.
 */
#include "files/lineage.h"

#include "core/picture_state.h"
#include "host/host_paths.h"
#include "pc/cp437.h"

FileName cutDataFileName(std::string_view name) {
    FileName cut{};  // the bytes after the text stay zero
    cut.assign(name.substr(0, sizeof cut.text));
    return cut;
}

std::string typedDataFileName(std::string_view typed) {
    if (!host::endsWithIgnoringCase(typed, ".vrn")) return cutDataFileName(typed).str();
    typed.remove_suffix(4);
    return std::string(typed);
}

bool fitsDataFileName(std::string_view name) { return name.size() <= sizeof(FileName{}.text); }

FileName dataFileNameOfPath(std::string_view path) {
    // Either slash ends a directory, so pics/SEA.vrn gives SEA, and a path ending in a slash
    // leaves an empty component.
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (host::endsWithIgnoringCase(name, ".vrn")) name.remove_suffix(4);
    // The host's UTF-8 as the PC's characters: "CAFÉ" is 90h, as W writes it.
    const std::optional<std::string> pcName = pc::pcNameOfHostName(name);
    return pcName ? cutDataFileName(*pcName) : FileName{};
}

std::string dataFileNameOnDisk(const FileName& name) { return name.str() + ".vrn"; }

bool namesAFile(const FileName& name) { return name.str().find_first_not_of(' ') != std::string::npos; }

bool isDosFileName(const FileName& name) {
    // The length is tested first because the view below trusts it and would otherwise run past the
    // text array.
    if (name.length < 1 || name.length > sizeof name.text) return false;
    return host::isDosName(std::string_view(name.text, name.length));
}

bool namesADosFile(const FileName& name) { return host::isDosName(host::dosNameOfPath(name.str())); }

void enterLineage(const FileName& name) {
    const std::string text = name.str();
    const FileName first = screenRecord->lineage[0];
    if (!(name == first) && text != "temp" && text != "TEMP") {
        // Copies from the oldest end so that no entry is overwritten before it has moved: A, B, C
        // becomes A, A, B, and then the new name replaces the first A.
        for (int k = kLineageEntries - 2; k >= 0; --k) screenRecord->lineage[k + 1] = screenRecord->lineage[k];
    }
    screenRecord->lineage[0] = name;
}
