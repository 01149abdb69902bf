// libFuzzer target for the print-stream reader of vorntool print-preview: any
// bytes as a printer stream. The reader either refuses them, naming a byte
// offset inside the stream, or hands over pages whose marks stay within
// their bounds; the sheet drawing clips every mark to the paper.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_print_stream: %s\n", what);
    std::abort();
}

// Checks each mark, then draws it on one sheet kept for the whole run (made
// white once: clearing 8 MB for every input would slow the fuzzer down a hundredfold).
class CheckedMarks : public PreviewMarks {
public:
    explicit CheckedMarks(SheetMarks& sheet) : sheet(sheet) {}
    void rasterRow(int x, int y, int dotSize, const std::uint8_t* bytes, std::size_t count) override {
        if (dotSize < 1 || dotSize > 4) fail("a raster dot of no resolution of this printer");
        if (count > 32767) fail("a raster row longer than a command can announce");
        checkPosition(x, y);
        sheet.rasterRow(x, y, dotSize, bytes, count);
        ++marks;
    }
    void character(int x, int baseline, std::uint8_t code) override {
        if (code < 0x20) fail("a control character drawn as text");
        checkPosition(x, baseline);
        sheet.character(x, baseline, code);
        ++marks;
    }
    long marks = 0;

private:
    static void checkPosition(int x, int y) {
        constexpr int kFar = (1 << 20) + 100000;
        if (x < -kFar || x > kFar || y < -kFar || y > kFar) fail("a position beyond the clamp");
    }
    SheetMarks& sheet;
};

std::vector<std::uint8_t> sheetPixels;
SheetMarks* sheet = nullptr;

// The reader over a stream in memory (an empty one as an empty file).
std::FILE* openBytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return std::tmpfile();
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

// A print as the program sends it, shortened: the start sequence, raster rows
// at two resolutions, the end of the raster, the text block, the form feed.
void writeSeed(const std::filesystem::path& directory) {
    std::string stream =
        "\x1B"
        "E"
        "\x1B"
        "*t300R"
        "\x1B"
        "*p1x20y"
        "\x1B"
        "*r0A";
    for (int row = 0; row < 4; ++row) {
        stream +=
            "\x1B"
            "*b12W";
        for (int i = 0; i < 12; ++i) stream += static_cast<char>(row * 37 + i * 11);
    }
    stream +=
        "\x1B"
        "*t75R"
        "\x1B"
        "*b3W\x0C\x1B\xFF"
        "\x1B"
        "*rB"
        "\x1B"
        "*p2025Y";
    stream += "File : SEED\r\n   Center = (-0.3000000000000,  0.0000000000000)\r\n\x0C";
    stream +=
        "\x1B"
        "*p+30x-5.5Y"
        "\x1B"
        "*r1A"
        "\x1B"
        "*b2w0W"
        "\x1B"
        "*rC"
        "x\x1B"
        "E";
    std::FILE* file = std::fopen((directory / "print.prn").c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(stream.data(), 1, stream.size(), file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static SheetMarks marks(sheetPixels);
    sheet = &marks;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        if (argument[0] == '-') continue;
        std::error_code ec;
        if (std::filesystem::is_directory(argument, ec) && std::filesystem::is_empty(argument, ec)) writeSeed(argument);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* counting = openBytes(data, size);
    if (counting == nullptr) fail("cannot open the input as a stream");
    std::string error;
    const int pages = countPrintPages(counting, error);
    std::fclose(counting);

    std::FILE* in = openBytes(data, size);
    PrintStreamReader reader(in);
    CheckedMarks marks(*sheet);
    int read = 0;
    while (reader.nextPage(marks)) ++read;
    std::fclose(in);

    // Both readings agree; a refusal names an offset inside the stream.
    if (pages > 0 && (reader.failed() || read != pages)) fail("the two readings disagree about the stream");
    if (pages == 0 && !reader.failed() && read != 0) fail("pages read from a stream that was refused");
    if (pages == 0) {
        if (error.rfind("byte ", 0) != 0) fail("a refusal without its byte offset");
        const unsigned long offset = std::strtoul(error.c_str() + 5, nullptr, 10);
        if (offset > size) fail("a refusal at an offset past the stream's end");
    }
    if (sheetPixels.size() != static_cast<std::size_t>(kPaperWidth) * kPaperHeight) fail("the sheet changed its size");
    return 0;
}
