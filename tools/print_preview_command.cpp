// vorntool print-preview IN.pcl OUT.png: the pages of a printer stream (the
// printer file, such as vornax.prn) as a LaserJet would put them on paper,
// all pages stacked in one PNG at 300 dpi. The stream is read twice, once to
// check it and count its pages, once to draw them, so that memory holds one
// sheet whatever the stream's length.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/commands.h"
#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

namespace {
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A stream that cannot be read a second time (a pipe) is copied aside on the
// first reading; the copy is a temporary file, not memory.
File rereadable(File in, bool& ok) {
    ok = in != nullptr;
    if (!ok || std::fseek(in.get(), 0, SEEK_SET) == 0) return in;
    File copy(std::tmpfile(), std::fclose);
    if (!copy) {
        ok = false;
        return copy;
    }
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        if (std::fwrite(buffer, 1, n, copy.get()) != n) ok = false;
    }
    if (std::ferror(in.get()) || std::fflush(copy.get()) != 0) ok = false;
    std::rewind(copy.get());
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
    bool readable = false;
    File file = rereadable(File(std::fopen(in.c_str(), "rb"), std::fclose), readable);
    if (!file || !readable) {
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
