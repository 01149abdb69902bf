#include "web/src/print_capture.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

// The page keeps the stream and shows the preview (grey values, one byte a dot).
EM_JS(void, vornax_js_printed,
      (const std::uint8_t* stream, int streamBytes, const std::uint8_t* grey, int width, int height, int pages,
       const char* error),
      {
          Module.vornaxPage.printed(HEAPU8.subarray(stream, stream + streamBytes), streamBytes,
                                    grey ? HEAPU8.subarray(grey, grey + width * height) : null, width, height, pages,
                                    UTF8ToString(error));
      });

namespace web {
namespace {
// The browser shows a canvas at most 32767 dots high: nine sheets.
constexpr int kMostPreviewPages = 9;

const std::string kDirectory = "/printer";
const std::string kPath = kDirectory + "/vornax.prn";

bool readWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// The pages of `in` stacked top to bottom with a grey gap between them, as
// vorntool's preview does; false with `error` set when a page cannot be read.
bool stackPages(std::FILE* in, int count, std::vector<std::uint8_t>& grey, int& height, std::string& error) {
    height = count * kPaperHeight + (count - 1) * kPageGap;
    grey.assign(static_cast<std::size_t>(kPaperWidth) * static_cast<std::size_t>(height), kGapGrey);
    std::rewind(in);
    PrintStreamReader reader(in);
    std::vector<std::uint8_t> sheet;
    for (int p = 0; p < count; ++p) {
        SheetMarks marks(sheet);
        if (!reader.nextPage(marks)) {
            error = reader.failed() ? reader.error() : "the print ends early";
            grey.clear();
            return false;
        }
        const std::size_t top = static_cast<std::size_t>(p) * (kPaperHeight + kPageGap) * kPaperWidth;
        std::copy(sheet.begin(), sheet.end(), grey.begin() + static_cast<std::ptrdiff_t>(top));
    }
    return true;
}
}  // namespace

const std::string& printFilePath() { return kPath; }

bool preparePrintFile() {
    struct stat info {};
    if (stat(kDirectory.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    return mkdir(kDirectory.c_str(), 0777) == 0;
}

void takeFinishedPrint() {
    struct stat info {};
    if (stat(kPath.c_str(), &info) != 0 || info.st_size <= 0) return;
    std::vector<std::uint8_t> stream;
    const bool read = readWhole(kPath, stream);
    // The sink appends, so it goes on writing at the new end.
    if (truncate(kPath.c_str(), 0) != 0 || !read || stream.empty()) return;
    std::string error;
    std::vector<std::uint8_t> grey;
    int height = 0;
    int pages = 0;
    // The reader takes a stream: the bytes in memory are one.
    std::FILE* in = fmemopen(stream.data(), stream.size(), "rb");
    if (in == nullptr) {
        error = "the print cannot be read";
    } else {
        pages = countPrintPages(in, error);
        if (pages > kMostPreviewPages) {
            error = "the print has " + std::to_string(pages) + " pages; the preview shows at most " +
                    std::to_string(kMostPreviewPages);
            pages = 0;
        } else if (pages > 0 && !stackPages(in, pages, grey, height, error)) {
            pages = 0;
        }
        std::fclose(in);
    }
    vornax_js_printed(stream.data(), static_cast<int>(stream.size()), grey.empty() ? nullptr : grey.data(), kPaperWidth,
                      height, pages, error.c_str());
}

}  // namespace web
