// The files a run keeps for itself (its script, its log, its printer file):
// no other output of the run may be written over one of them.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "host/host_paths.h"
#include "host/same_file.h"
#include "pc/platform_setup.h"

namespace pc {

namespace {
struct KeptFile {
    std::string role;  // how the command line names it: "--log"
    std::string given;
    std::string path;  // absolute: the data path may move
};
std::vector<KeptFile> keptFiles;

std::string absolute(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + path : path;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One file, through links, or one name to be in one directory as DOS
// matches names: without regard to case ("TEMP.VRN" is where temp.vrn goes).
bool sameOrMatching(const std::string& a, const std::string& b) {
    if (host::sameFile(a, b)) return true;
    return host::sameNameIgnoringCase(nameOf(a), nameOf(b)) && host::sameFile(directoryOf(a), directoryOf(b));
}
}  // namespace

void keepFileApart(const std::string& role, const std::string& path) {
    keptFiles.push_back({role, path, absolute(path)});
}

std::string keptFileAt(const std::string& path) {
    const std::string place = absolute(path);
    for (const KeptFile& kept : keptFiles)
        if (sameOrMatching(place, kept.path)) return kept.role + " " + kept.given;
    return {};
}

void forgetKeptFiles() { keptFiles.clear(); }

}  // namespace pc
