/*
 * Shortens directory paths to a given width by cutting out their front or middle, and fills
 * dataPath with the current directory.
 */
#include "core/data_path.h"

#include "core/settings.h"
#include "pc/pc.h"

namespace {
constexpr std::size_t kPathCapacity = 79;
constexpr const char* kCutMark = "\\...";
}  // namespace

std::string dataPathText(const std::string& dosDirectory) {
    if (dosDirectory.size() <= kPathCapacity) return dosDirectory;
    const std::string drive = dosDirectory.substr(0, 2);  // "C:"
    // 79 - 2 - 4 leaves 73, so a 100-character path is first cut at index 27.
    const std::size_t tailColumns = kPathCapacity - drive.size() - std::char_traits<char>::length(kCutMark);
    std::size_t tail = dosDirectory.size() - tailColumns;
    const std::size_t separator = dosDirectory.find('\\', tail);
    // Moving the cut forward only shortens the result, so the limit still holds; a backslash that
    // ends the path is passed over, as no name follows it.
    if (separator != std::string::npos && separator + 1 < dosDirectory.size()) tail = separator;
    return drive + kCutMark + dosDirectory.substr(tail);
}

std::string dataPathInColumns(const std::string& path, std::size_t columns) {
    constexpr std::size_t kDots = 3;
    if (path.size() <= columns) return path;
    // No room for a name behind the dots: the bare last characters are returned, and 0 columns
    // give an empty string.
    if (columns <= kDots) return path.substr(path.size() - columns);
    // From a backslash when one is in reach, so that the last names are shown whole.
    std::size_t tail = path.size() - (columns - kDots);
    const std::size_t separator = path.find('\\', tail);
    if (separator != std::string::npos && separator + 1 < path.size()) tail = separator;
    return "..." + path.substr(tail);
}

void readDataPath() { dataPath.assign(dataPathText(pc::currentDirectory())); }
