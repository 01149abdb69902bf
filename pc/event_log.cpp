// The platform event log (--log FILE): one line per event, written at once so
// that it is complete however the process ends. A log that can no longer be
// written (its reader gone, its disk full) stops with one line on stderr; the
// program goes on.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/platform_setup.h"

namespace pc {

namespace {
std::FILE* logFile = nullptr;
std::string logPath;

void stopLogging(int error) {
    std::fprintf(stderr, "%s: --log %s: %s; the log stops here\n", program_invocation_short_name, logPath.c_str(),
                 std::strerror(error));
    std::fclose(logFile);
    logFile = nullptr;
}
}  // namespace

bool openEventLog(const std::string& path, std::string& reason) {
    closeEventLog();
    // Never blocking: a FIFO that nobody reads is refused at once (ENXIO)
    // instead of holding the start until a reader comes.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno);
        return false;
    }
    // The log's lines are written whole, as the log was before the open.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    logFile = fdopen(fd, "w");
    if (logFile == nullptr) {
        reason = std::strerror(errno);
        close(fd);
        return false;
    }
    logPath = path;
    return true;
}

bool openEventLog(const std::string& path) {
    std::string reason;
    return openEventLog(path, reason);
}

void closeEventLog() {
    if (logFile != nullptr) std::fclose(logFile);
    logFile = nullptr;
}

void logEvent(std::string_view line) {
    if (logFile == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), logFile);
    std::fputc('\n', logFile);
    if (std::fflush(logFile) != 0 || std::ferror(logFile)) stopLogging(errno != 0 ? errno : EIO);
}

}  // namespace pc
