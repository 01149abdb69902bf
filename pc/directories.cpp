// DOS directory services on the host file system, which is drive C:.
#include <dirent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_paths.h"
#include "pc/cp437.h"
#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "pc/services_internal.h"

namespace pc {

namespace {
constexpr int kDriveC = 2;
std::vector<std::string> searchSnapshot;
bool snapshotTaken = false;
std::string confinedRoot;  // empty: every directory may become current

std::string hostCurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}

bool insideConfinedRoot(const std::string& hostDirectory) {
    if (confinedRoot.empty() || hostDirectory == confinedRoot) return true;
    return hostDirectory.size() > confinedRoot.size() &&
           hostDirectory.compare(0, confinedRoot.size(), confinedRoot) == 0 &&
           hostDirectory[confinedRoot.size()] == '/';
}

// Only what DOS could hold in the directory is found: a DOS name (the rule
// W, R and P keep) and the extension .vrn in any case.
bool isDosDataFileName(const std::string& name) {
    if (name.size() < 5 || !host::endsWithIgnoringCase(name, ".vrn")) return false;
    return host::isDosName(std::string_view(name).substr(0, name.size() - 4));
}
}  // namespace

std::string currentDirectory() {
    // In the PC's characters, as names are (a folder whose name has none
    // keeps the host's bytes, which still tell where the files go).
    const std::string host = hostCurrentDirectory();
    const std::string hostDirectory = pcNameOfHostName(host).value_or(host);
    // Drive C: is the host's root; DOS writes the path with backslashes.
    std::string dosPath = "C:";
    dosPath += hostDirectory;
    for (char& c : dosPath) {
        if (c == '/') c = '\\';
    }
    return dosPath;
}

int currentDrive() { return kDriveC; }

void selectDrive(int) {
    // Only drive C exists; selecting another leaves C current, which the
    // caller sees by reading the current drive again.
}

int changeDirectory(std::string_view path) {
    const std::optional<std::string> hostPath = host::hostPath(hostNameOfPcName(path));
    if (!hostPath) return 3;
    if (hostPath->empty()) return 0;  // a bare drive: nothing to change
    const std::string before = hostCurrentDirectory();
    if (chdir(hostPath->c_str()) != 0) return 3;
    // Where ".." and links lead is known only once there: outside the bounds
    // the directory does not exist, and the one before stays current.
    if (insideConfinedRoot(hostCurrentDirectory())) return 0;
    if (chdir(before.c_str()) != 0) {
        const int atRoot = chdir(confinedRoot.c_str());  // the one place surely inside
        static_cast<void>(atRoot);
    }
    return 3;
}

bool detail::directoryInBounds(const std::string& hostDirectory) {
    if (confinedRoot.empty()) return true;
    char resolved[PATH_MAX];
    if (realpath(hostDirectory.empty() ? "." : hostDirectory.c_str(), resolved) == nullptr) return false;
    return insideConfinedRoot(resolved);
}

void confineDirectoriesTo(const std::string& hostRoot) {
    confinedRoot = hostRoot.size() > 1 && hostRoot.back() == '/' ? hostRoot.substr(0, hostRoot.size() - 1) : hostRoot;
}

void beginDataFileSearch() {
    searchSnapshot.clear();
    snapshotTaken = true;
    DIR* dir = opendir(".");
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        // The host's UTF-8 as the PC's characters: CAFÉ.vrn is listed as W wrote it.
        const std::optional<std::string> pcName = pcNameOfHostName(entry->d_name);
        if (!pcName || !isDosDataFileName(*pcName)) continue;
        std::string name = *pcName;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        searchSnapshot.push_back(name);
    }
    closedir(dir);
    // The host's directory order is a hash, which means nothing to a user:
    // the search returns the names in order, without their extension first.
    const auto stem = [](const std::string& name) { return std::string_view(name).substr(0, name.size() - 4); };
    std::sort(searchSnapshot.begin(), searchSnapshot.end(),
              [&](const std::string& a, const std::string& b) { return stem(a) < stem(b); });
    // "sea.vrn" and "SEA.VRN" are one file to DOS.
    searchSnapshot.erase(std::unique(searchSnapshot.begin(), searchSnapshot.end()), searchSnapshot.end());
}

bool findDataFile(int index, std::string& name) {
    if (index == 0 || !snapshotTaken) beginDataFileSearch();
    if (index < 0 || static_cast<std::size_t>(index) >= searchSnapshot.size()) return false;
    name = searchSnapshot[static_cast<std::size_t>(index)];
    return true;
}

std::uint64_t freeDiskBytes() {
    struct statvfs info {};
    if (statvfs(".", &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace pc
