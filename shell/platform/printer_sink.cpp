// The printer: a byte sink opened at start and kept open. A file or device
// receives every byte unchanged; a command receives the stream page by page.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/platform/pc.h"
#include "shell/platform/pcl_pages.h"
#include "shell/platform/platform_setup.h"
#include "shell/platform/services_internal.h"
#include "shell/platform/write_all.h"

namespace pc {

namespace {
enum class SinkKind { None, File, Command };

struct Sink {
    SinkKind kind = SinkKind::None;
    int fd = -1;
    std::string pendingPath;  // a file not made yet: it is created by the first write
    std::string command;
    std::vector<std::uint8_t> page;  // the page being collected for a command
    PclPageScanner scanner;
    std::size_t pageBytes = 0;
};
Sink sink;

bool handPageToCommand() {
    std::FILE* pipe = popen(sink.command.c_str(), "w");
    if (pipe == nullptr) return false;
    const bool written = std::fwrite(sink.page.data(), 1, sink.page.size(), pipe) == sink.page.size();
    const int status = pclose(pipe);
    sink.page.clear();
    return written && status == 0;
}

void logPage() {
    logEvent("page " + std::to_string(sink.pageBytes) + " bytes");
    sink.pageBytes = 0;
}
}  // namespace

bool openPrinter(const std::string& spec) {
    closePrinter();
    if (!spec.empty() && spec[0] == '|') {
        sink.kind = SinkKind::Command;
        sink.command = spec.substr(1);
        // A command that stops reading must not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        return !sink.command.empty();
    }
    std::string path = spec.empty() ? "vornax.prn" : spec;
    if (path[0] != '/') {
        // The sink stays where the program started, wherever the data path moves.
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + path;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        // A printer file that does not exist yet is made when something is
        // printed, so that a run without printing leaves no empty file behind.
        const std::size_t slash = path.rfind('/');
        const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
        if (errno != ENOENT || access(directory.c_str(), W_OK) != 0) return false;
        sink.pendingPath = path;
    }
    sink.kind = SinkKind::File;
    sink.fd = fd;
    return true;
}

void closePrinter() {
    if (sink.kind == SinkKind::Command && !sink.page.empty()) handPageToCommand();
    if (sink.fd >= 0) close(sink.fd);
    sink = Sink{};
}

bool printerWrite(const void* bytes, std::size_t count) {
    detail::markActivity();
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    bool ok = true;
    switch (sink.kind) {
        case SinkKind::None:
            ok = false;
            break;
        case SinkKind::File:
            if (sink.fd < 0) {
                sink.fd = open(sink.pendingPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
                if (sink.fd < 0) {
                    ok = false;
                    break;
                }
            }
            ok = host::writeAll(sink.fd, data, count);
            if (ok) {
                for (std::size_t i = 0; i < count; ++i) {
                    ++sink.pageBytes;
                    if (sink.scanner.take(data[i])) logPage();
                }
            }
            break;
        case SinkKind::Command:
            for (std::size_t i = 0; i < count; ++i) {
                sink.page.push_back(data[i]);
                ++sink.pageBytes;
                if (sink.scanner.take(data[i])) {
                    logPage();
                    if (!handPageToCommand()) ok = false;
                }
            }
            break;
    }
    if (!ok) logEvent("printer error");
    return ok;
}

bool printerWrite(std::string_view text) { return printerWrite(text.data(), text.size()); }

}  // namespace pc
