// The platform event log (--log FILE): one line per event, written at once so
// that it is complete however the process ends.
#include <cstdio>

#include "pc/platform_setup.h"

namespace pc {

namespace {
std::FILE* logFile = nullptr;
}

bool openEventLog(const std::string& path) {
    closeEventLog();
    logFile = std::fopen(path.c_str(), "w");
    return logFile != nullptr;
}

void closeEventLog() {
    if (logFile != nullptr) std::fclose(logFile);
    logFile = nullptr;
}

void logEvent(std::string_view line) {
    if (logFile == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), logFile);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

}  // namespace pc
