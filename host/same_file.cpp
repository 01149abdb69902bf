#include "host/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace host {

namespace {
// Where a chain of symbolic links whose last target does not exist yet
// leads: writing the path would make that file.
std::string endOfLinks(std::string path) {
    constexpr int kMostLinks = 40;  // as the kernel follows at most
    for (int hops = 0; hops < kMostLinks; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return path;
        path = (target.is_absolute() ? target : std::filesystem::path(path).parent_path() / target).string();
    }
    return path;
}
}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    const bool firstExists = stat(a.c_str(), &first) == 0;
    const bool secondExists = stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) {
        if (first.st_dev != second.st_dev || first.st_ino != second.st_ino) return false;
        return !S_ISFIFO(first.st_mode) && !S_ISCHR(first.st_mode) && !S_ISBLK(first.st_mode) &&
               !S_ISSOCK(first.st_mode);
    }
    if (firstExists || secondExists) return false;
    // Neither is there yet: "x.png", "./x.png", "dir/../x.png" and a link
    // to x.png are one file to be.
    std::error_code firstError, secondError;
    const std::filesystem::path firstPlace =
        std::filesystem::weakly_canonical(std::filesystem::absolute(endOfLinks(a), firstError), firstError);
    const std::filesystem::path secondPlace =
        std::filesystem::weakly_canonical(std::filesystem::absolute(endOfLinks(b), secondError), secondError);
    if (firstError || secondError) return a == b;
    return firstPlace == secondPlace;
}

}  // namespace host
