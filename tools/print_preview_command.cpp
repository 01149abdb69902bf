// vorntool print-preview IN.pcl OUT.png: the pages of a printer stream (the
// printer file, such as vornax.prn) as a LaserJet would put them on paper,
// all pages stacked in one PNG at 300 dpi. The stream is read twice, once to
// check it and count its pages, once to draw them, so that memory holds one
// sheet whatever the stream's length.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/regular_input.h"
#include "host/write_all.h"
#include "tools/commands.h"
#include "tools/distinct_files.h"
#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

namespace {
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool isFifo(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A pipe (`... | vorntool print-preview /dev/stdin page.png`) can be read only
// once: it is copied to its end into a private temporary file, removed at once
// so that nothing stays, which is then read twice as a file is. A FIFO that
// has no writer is refused at once. -1 with `error` set when
// the copy fails.
int copyOfPipe(const std::string& path, std::string& error) {
    const int in = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return -1;
    }
    const char* directory = std::getenv("TMPDIR");
    std::string pattern =
        std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/vorntool-print-preview-XXXXXX";
    const int copy = mkostemp(pattern.data(), O_CLOEXEC);
    if (copy < 0) {
        error = "cannot make a temporary copy of " + path + ": " + std::strerror(errno);
        close(in);
        return -1;
    }
    unlink(pattern.c_str());
    std::vector<char> buffer(std::size_t{1} << 16);
    bool waiting = false;
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && !waiting) {
            // A writer holds the pipe open: from now on wait for its bytes.
            waiting = true;
            const int flags = fcntl(in, F_GETFL);
            if (flags >= 0 && fcntl(in, F_SETFL, flags & ~O_NONBLOCK) == 0) continue;
        }
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            break;
        }
        if (n == 0) {
            // Nothing came and nothing waits to write: a FIFO nobody writes into.
            if (!waiting && lseek(copy, 0, SEEK_CUR) == 0)
                error = path + " is not a regular file, and nothing writes into it";
            break;
        }
        if (!host::writeAll(copy, buffer.data(), static_cast<std::size_t>(n))) {
            error = "cannot make a temporary copy of " + path + ": " + std::strerror(errno);
            break;
        }
    }
    close(in);
    if (!error.empty() || lseek(copy, 0, SEEK_SET) != 0) {
        if (error.empty()) error = "cannot read the temporary copy of " + path;
        close(copy);
        return -1;
    }
    return copy;
}

}  // namespace

int printPreviewCommand(int argc, char** argv) {
    const int usage = checkFileArguments(argc, argv, 2,
                                         "usage: vorntool print-preview IN.pcl OUT.png\n"
                                         "  draws every page of a printer stream (such as vornax.prn) as the printer\n"
                                         "  would put it on US Letter paper at 300 dpi, stacked in one PNG\n"
                                         "  --help  print this usage and exit\n");
    if (usage >= 0) return usage;
    const std::string in = argv[1];
    const std::string shared = sharedOutput({{in, "the print stream"}, {argv[2], "the PNG", true}});
    if (!shared.empty()) {
        std::fprintf(stderr, "vorntool print-preview: %s\n", shared.c_str());
        return 2;
    }
    host::InputFile input;
    if (isFifo(in)) {
        std::string error;
        input.fd = copyOfPipe(in, error);
        if (input.fd < 0) {
            std::fprintf(stderr, "vorntool print-preview: %s\n", error.c_str());
            return 1;
        }
    } else {
        input = host::openRegularForReading(in);
    }
    if (input.fd < 0) {
        if (input.directory)
            std::fprintf(stderr, "vorntool print-preview: %s: is a directory\n", in.c_str());
        else if (!input.regular)
            std::fprintf(stderr, "vorntool print-preview: %s is not a regular file\n", in.c_str());
        else
            std::fprintf(stderr, "vorntool print-preview: cannot read %s: %s\n", in.c_str(),
                         host::describeInputFailure(input).c_str());
        return 1;
    }
    const File file(fdopen(input.fd, "rb"), std::fclose);
    if (!file) {
        std::fprintf(stderr, "vorntool print-preview: cannot read %s\n", in.c_str());
        return 1;
    }
    std::string error;
    const int pages = countPrintPages(file.get(), error);
    if (std::ferror(file.get())) {
        std::fprintf(stderr, "vorntool print-preview: cannot read %s\n", in.c_str());
        return 1;
    }
    if (pages == 0) {
        std::fprintf(stderr, "vorntool print-preview: %s is not a print stream of this printer: %s\n", in.c_str(),
                     error.c_str());
        return 1;
    }
    std::rewind(file.get());
    PrintStreamReader reader(file.get());
    const NextSheet nextSheet = [&](std::vector<std::uint8_t>& sheet) {
        SheetMarks marks(sheet);
        return reader.nextPage(marks);
    };
    if (!writePreviewPng(argv[2], pages, nextSheet, error)) {
        std::fprintf(stderr, "vorntool print-preview: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d page%s\n", pages, pages == 1 ? "" : "s");
    return 0;
}
