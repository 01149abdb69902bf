/*
 * Finds, reads and replaces a small text file of settings. windowSettingsPath() builds the path
 * from the environment, and the other two calls take an empty path to mean there is no place for
 * the file: reading gives the defaults, writing fails with a message. Reading skips what it does
 * not understand and reports no failure. Writing leaves the old file alone until a complete,
 * flushed temporary is renamed over it.
 */
#include "host/window_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/write_all.h"

namespace host {

namespace {
constexpr std::size_t kLongestFile = 4096;  // far more than the settings need; the rest is ignored
constexpr const char* kFileName = "window.conf";

std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // A relative or empty value names no place (and XDG says to ignore it).
    if (value == nullptr || value[0] != '/') return "";
    return value;
}

// At most kLongestFile bytes of a regular file; "" for anything else (a
// directory, a FIFO that would block, a device that never ends).
std::string readSmallRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return "";
    struct stat info {};
    std::string text;
    // The type is checked on the open descriptor, so it describes the very file that is read, even
    // if the path is replaced meanwhile.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[kLongestFile];
        std::size_t got = 0;
        while (got < sizeof buffer) {
            const ssize_t n = read(fd, buffer + got, sizeof buffer - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.assign(buffer, got);
    }
    close(fd);
    return text;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool makeDirectories(const std::string& directory) {
    // Starts at 1 to pass over the root slash. For /home/u/.config the parts are /home, /home/u
    // and then the whole: with no slash left, npos makes substr take everything and ends the loop.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // mkdir gives EEXIST for an existing plain file too, so the result is checked to be a
    // directory.
    struct stat info {};
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

std::string windowSettingsPath() {
    std::string base = absoluteEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = absoluteEnv("HOME");
        if (home.empty()) return "";
        base = home + "/.config";
    }
    return base + "/vornax/" + kFileName;
}

WindowSettings readWindowSettings(const std::string& path) {
    WindowSettings settings;
    if (path.empty()) return settings;
    const std::string text = readSmallRegularFile(path);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, end));
        // A last line without a newline must empty `rest` here: npos + 1 wraps to 0, which would
        // yield the same line forever.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (name == "pixels") {
            // Any other value leaves the setting unchanged, and a later valid line overrides an
            // earlier one.
            if (value == "square") settings.squarePixels = true;
            if (value == "4:3") settings.squarePixels = false;
        }
    }
    return settings;
}

bool writeWindowSettings(const std::string& path, const WindowSettings& settings, std::string& error) {
    if (path.empty()) {
        error = "no config directory (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    const std::string directory = path.substr(0, path.rfind('/'));
    if (!makeDirectories(directory)) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = std::string("# The VORNAX window's settings, kept by its hot keys.\n") +
                             "pixels=" + (settings.squarePixels ? "square" : "4:3") + "\n";
    // Kept in the target's directory because rename cannot cross file systems. mkostemp replaces
    // the X's in place, so `temporary` then holds the real name for rename and unlink.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, text.data(), text.size()) && fsync(fd) == 0;
    // Saved because the close below may change errno.
    const int writeErrno = errno;
    // close comes first so that the descriptor is released even after a failed write; rename is
    // reached only when write, fsync and close have all succeeded.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(written ? errno : writeErrno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace host
