// The sheets of a print preview, page by page, through the threaded PNG
// encoder.
#include "tools/print_preview_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/atomic_output.h"
#include "host/png_encoder.h"
#include "tools/tool_output.h"

bool writePreviewPng(const std::string& path, int pageCount, const NextSheet& nextSheet, std::string& error) {
    const int count = pageCount;
    const long height = static_cast<long>(count) * kPaperHeight + static_cast<long>(count - 1) * kPageGap;
    if (count == 0 || height > 0x7FFFFFFF / kPaperWidth) {
        error = "too many pages for one picture";
        return false;
    }
    // An atomic output: a failed write leaves any earlier file whole.
    host::AtomicOutput output;
    if (!openToolOutput(output, path, error)) return false;
    // 300 dpi, so that viewers and printers show the sheet at its real size.
    host::PngEncoder encoder;
    // The encoder writes on this thread: a failed write leaves its errno here.
    errno = 0;
    bool written = encoder.start(output.stream(), host::PngLayout{kPaperWidth, static_cast<int>(height), 1, 11811});
    const std::vector<std::uint8_t> gap(static_cast<std::size_t>(kPaperWidth) * kPageGap, kGapGrey);
    std::vector<std::uint8_t> sheet;
    bool sheetsOk = true;
    for (int page = 0; written && page < count; ++page) {
        // A page that cannot be had (the stream changed under us) is left
        // blank; the picture is then thrown away.
        if (!nextSheet(sheet)) {
            sheetsOk = false;
            sheet.assign(static_cast<std::size_t>(kPaperWidth) * kPaperHeight, kPaper);
        }
        written = encoder.writeRows(sheet.data(), kPaperHeight, kPaperWidth) &&
                  (page + 1 == count || encoder.writeRows(gap.data(), kPageGap, kPaperWidth));
    }
    const bool encoded = written && encoder.finish();
    const int writeError = std::ferror(output.stream()) ? errno : 0;
    if (!encoded || !sheetsOk || !output.commit()) {
        error = cannotWrite(path, writeError != 0 ? std::strerror(writeError) : output.error());
        return false;
    }
    return true;
}
