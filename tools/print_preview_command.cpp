// vorntool print-preview IN.pcl OUT.png: the pages of a printer stream (the
// printer file, such as vornax.prn) as a LaserJet would put them on paper,
// all pages stacked in one PNG at 300 dpi. The stream is read twice, once to
// check it and count its pages, once to draw them, so that memory holds one
// sheet whatever the stream's length.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/regular_input.h"
#include "tools/commands.h"
#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

namespace {
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

int printPreviewCommand(int argc, char** argv) {
    const int usage = checkFileArguments(argc, argv, 2,
                                         "usage: vorntool print-preview IN.pcl OUT.png\n"
                                         "  draws every page of a printer stream (such as vornax.prn) as the printer\n"
                                         "  would put it on US Letter paper at 300 dpi, stacked in one PNG\n"
                                         "  --help  print this usage and exit\n");
    if (usage >= 0) return usage;
    const std::string in = argv[1];
    const host::InputFile input = host::openRegularForReading(in);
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
