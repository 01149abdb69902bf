// vorntool print-preview IN.pcl OUT.png: the pages of a printer stream (the
// printer file, such as vornax.prn) as a LaserJet would put them on paper,
// all pages stacked in one PNG at 300 dpi.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/platform/regular_input.h"
#include "tools/commands.h"
#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

int printPreviewCommand(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vorntool print-preview IN.pcl OUT.png\n", stderr);
        return 2;
    }
    const std::string in = argv[1];
    const pc::host::InputFile file = pc::host::openRegularForReading(in);
    if (file.fd < 0) {
        if (file.directory)
            std::fprintf(stderr, "vorntool: %s: is a directory\n", in.c_str());
        else if (!file.regular)
            std::fprintf(stderr, "vorntool: %s is not a regular file\n", in.c_str());
        else
            std::fprintf(stderr, "vorntool: cannot read %s: %s\n", in.c_str(), std::strerror(file.error));
        return 1;
    }
    std::vector<std::uint8_t> stream;
    bool readFailed = false;
    for (std::uint8_t chunk[65536];;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readFailed = true;
        if (n <= 0) break;
        stream.insert(stream.end(), chunk, chunk + n);
    }
    ::close(file.fd);
    if (readFailed) {
        std::fprintf(stderr, "vorntool: cannot read %s\n", in.c_str());
        return 1;
    }
    std::vector<PreviewPage> pages;
    std::string error;
    if (!readPrintStream(stream, pages, error)) {
        std::fprintf(stderr, "vorntool: %s is not a print stream of this printer: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    if (!writePreviewPng(argv[2], stream, pages, error)) {
        std::fprintf(stderr, "vorntool: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu page%s\n", pages.size(), pages.size() == 1 ? "" : "s");
    return 0;
}
