// DOS names on the host file system: the host is drive C:, backslashes are
// path separators, and file names match without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc::host {

struct ResolvedName {
    std::string directory;  // "" for the current directory, else ending in '/'
    std::string name;       // the last component as given
};

// Strips a drive "C:"/"c:" and turns backslashes into slashes. Empty when the
// text names another drive.
std::optional<std::string> hostPath(std::string_view dosPath);
std::optional<ResolvedName> splitName(std::string_view dosPath);
bool directoryExists(const std::string& directory);
// The entry of `directory` whose name equals `name` without regard to case
// (an exact match first); empty when there is none.
std::optional<std::string> findEntry(const std::string& directory, const std::string& name);
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace pc::host
