/*
 * Maps DOS paths to host files in steps: hostPath handles drive and separators, resolveDosName
 * splits off the last component and checks its directory, and findEntry looks that component up.
 * Only this last component is matched without regard to case; directories are used as spelled.
 * isDosName is a separate check that resolveDosName does not apply.
 */
#include "host/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

namespace host {

bool isDosName(std::string_view name) {
    if (name.empty() || name.size() > 8) return false;
    for (const char character : name) {
        // Where char is signed, bytes from 80h up would be negative and fail the last range test.
        const auto c = static_cast<unsigned char>(character);
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80 ||
                             std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
        if (!allowed) return false;
    }
    return true;
}

std::string_view dosNameOfPath(std::string_view dosPath) {
    const std::size_t separator = dosPath.find_last_of("\\/:");
    return separator == std::string_view::npos ? dosPath : dosPath.substr(separator + 1);
}

std::optional<std::string> hostPath(std::string_view dosPath) {
    std::string path(dosPath);
    if (path.size() >= 2 && path[1] == ':') {
        // Only the two drive characters go: "C:\\SEA.VRN" becomes the absolute "/SEA.VRN",
        // "C:SEA.VRN" the relative "SEA.VRN".
        if (path[0] != 'C' && path[0] != 'c') return std::nullopt;
        path.erase(0, 2);
    }
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

namespace {
bool directoryExists(const std::string& directory) {
    struct stat info {};
    return stat(directory.empty() ? "." : directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

std::optional<ResolvedName> resolveDosName(std::string_view dosPath) {
    const std::optional<std::string> path = hostPath(dosPath);
    if (!path) return std::nullopt;
    const std::size_t slash = path->rfind('/');
    ResolvedName resolved;
    if (slash == std::string::npos) {
        resolved.name = *path;
    } else {
        // Keeping the slash makes "/SEA" give "/" and not "", which stands for the current
        // directory.
        resolved.directory = path->substr(0, slash + 1);
        resolved.name = path->substr(slash + 1);
    }
    if (!directoryExists(resolved.directory)) return std::nullopt;
    // A missing entry is no failure here: the name may be a file still to be created.
    resolved.entry = findEntry(resolved.directory, resolved.name);
    return resolved;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // The size test comes first because the unsigned subtraction would otherwise wrap.
    return text.size() >= ending.size() && sameNameIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

std::optional<std::string> findEntry(const std::string& directory, const std::string& name) {
    struct stat info {};
    // lstat also finds a symbolic link whose target is missing.
    if (lstat((directory + name).c_str(), &info) == 0) return name;
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        if (sameNameIgnoringCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace host
