// vorntool print-preview IN.pcl OUT.png: the pages of a printer stream (the
// printer file, such as vornax.prn) as a LaserJet would put them on paper,
// all pages stacked in one PNG at 300 dpi.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/commands.h"
#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

int printPreviewCommand(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vorntool print-preview IN.pcl OUT.png\n", stderr);
        return 2;
    }
    const std::string in = argv[1];
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "vorntool: cannot read %s\n", in.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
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
