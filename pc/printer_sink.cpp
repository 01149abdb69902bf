// The printer: a byte sink opened at start and kept open. A file or device
// receives every byte unchanged; a command receives the stream page by page,
// handed over by a writer thread while the program goes on.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/write_all.h"
#include "pc/page_courier.h"
#include "pc/pc.h"
#include "pc/pcl_pages.h"
#include "pc/platform_setup.h"
#include "pc/services_internal.h"

namespace pc {

namespace {
enum class SinkKind { None, File, Command };

struct Sink {
    SinkKind kind = SinkKind::None;
    int fd = -1;
    std::string pendingPath;  // a file not made yet: it is created by the first write
    std::string command;
    std::vector<std::uint8_t> page;  // the page being collected for a command
    std::unique_ptr<PageCourier> courier;
    int pagesHanded = 0;
    int pagesSettled = 0;                        // pages a poll has waited for (settling polls only)
    std::vector<PageCourier::Undelivered> lost;  // pages of this run that did not arrive
    std::size_t lostReported = 0;                // of those, already beeped for
    PclPageScanner scanner;
    std::size_t pageBytes = 0;
};
Sink sink;

struct Reports {
    std::string program = "vornax";
    bool settleAtPolls = false;
};
Reports reports;

// How long a settling poll waits for a page, and how long the end of the run
// waits for the pages still in hand (real time).
constexpr std::uint64_t kSettleMillis = 2000;
constexpr std::uint64_t kQuitMillis = 3000;

void handPageToCommand() {
    if (!sink.courier) sink.courier = std::make_unique<PageCourier>(sink.command);
    PageCourier::Page page{++sink.pagesHanded, std::move(sink.page)};
    sink.page.clear();
    const std::size_t bytes = page.bytes.size();
    if (!sink.courier->hand(std::move(page))) {
        sink.lost.push_back({sink.pagesHanded, bytes,
                             "refused: the queue is full (" + std::to_string(PageCourier::kMostWaiting) +
                                 " pages were waiting for the command)"});
    }
}

void collectFailures() {
    if (!sink.courier) return;
    for (PageCourier::Undelivered& failure : sink.courier->takeFailures()) sink.lost.push_back(std::move(failure));
}

// Opens the printer file without waiting: a FIFO with no reader fails at once
// (ENXIO). Once open, writes block as a printer's do.
int openWithoutWaiting(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return fd;
    const int status = fcntl(fd, F_GETFL);
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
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
    const int fd = openWithoutWaiting(path, O_WRONLY | O_APPEND);
    if (fd < 0) {
        // A printer file that does not exist yet is made when something is
        // printed, so that a run without printing leaves no empty file behind;
        // a FIFO nobody reads yet is tried again then.
        const std::size_t slash = path.rfind('/');
        const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
        const bool fifoWithoutReader = errno == ENXIO;
        if (!fifoWithoutReader && (errno != ENOENT || access(directory.c_str(), W_OK) != 0)) return false;
        sink.pendingPath = path;
    }
    sink.kind = SinkKind::File;
    sink.fd = fd;
    return true;
}

void setPrinterReports(const std::string& programName, bool settleAtPolls) {
    reports.program = programName;
    reports.settleAtPolls = settleAtPolls;
}

void closePrinter() {
    if (sink.kind == SinkKind::Command && !sink.page.empty()) handPageToCommand();
    if (sink.courier) {
        const int inHand = sink.courier->pagesInHand();
        if (inHand > 0) {
            std::fprintf(stderr, "%s: handing %d page%s to the printer command...\n", reports.program.c_str(), inHand,
                         inHand == 1 ? "" : "s");
        }
        for (PageCourier::Undelivered& failure : sink.courier->finish(kQuitMillis)) {
            sink.lost.push_back(std::move(failure));
        }
    }
    for (const PageCourier::Undelivered& page : sink.lost) {
        std::fprintf(stderr, "%s: printer page %d (%zu bytes) was not delivered to '%s': %s\n", reports.program.c_str(),
                     page.number, page.bytes, sink.command.c_str(), page.reason.c_str());
    }
    if (sink.fd >= 0) close(sink.fd);
    sink = Sink{};
}

void abandonPrinter() {
    sink.courier.reset();  // the thread leaves the page it holds and what is queued
    if (sink.fd >= 0) close(sink.fd);
    sink = Sink{};
}

namespace detail {
bool reportPrinterFailures() {
    if (!sink.courier) return false;
    if (reports.settleAtPolls && sink.pagesSettled < sink.pagesHanded) {
        // Each page is waited for once, so that its outcome is reported at a
        // poll the input script can count on; a command that never reads
        // costs that wait and no more.
        sink.courier->awaitAll(kSettleMillis);
        sink.pagesSettled = sink.pagesHanded;
    }
    collectFailures();
    for (; sink.lostReported < sink.lost.size(); ++sink.lostReported) {
        logEvent("printer error");
        tone(880, 400);
    }
    return !reports.settleAtPolls && sink.courier->pagesInHand() > 0;
}
}  // namespace detail

bool printerWrite(const void* bytes, std::size_t count) {
    detail::markActivity();
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    bool ok = true;
    switch (sink.kind) {
        case SinkKind::None: ok = false; break;
        case SinkKind::File:
            if (sink.fd < 0) {
                sink.fd = openWithoutWaiting(sink.pendingPath, O_WRONLY | O_CREAT | O_APPEND);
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
                    handPageToCommand();
                }
            }
            break;
    }
    if (!ok) logEvent("printer error");
    return ok;
}

bool printerWrite(std::string_view text) { return printerWrite(text.data(), text.size()); }

}  // namespace pc
