// The sheets of a print preview row by row through libpng.
#include "tools/print_preview_page.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/atomic_output.h"

// Kept free of objects with destructors between setjmp and the calls that may longjmp.
bool writeGreyRows(std::FILE* file, int width, int height, const std::function<const std::uint8_t*(int)>& rowAt,
                   bool shortcut) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 300 dpi, so that viewers and printers show the sheet at its real size.
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const std::uint8_t* previous = nullptr;
    int filters = PNG_ALL_FILTERS;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rowAt(y);
        int wanted = PNG_ALL_FILTERS;
        if (shortcut && previous != nullptr && std::memcmp(row, previous, static_cast<std::size_t>(width)) == 0) {
            // libpng keeps the first filter with the least sum of the filtered
            // bytes, trying None, Sub, Up, Average, Paeth in turn. Up makes a
            // repeated row all zeros, a sum none beats; only a row of zeros
            // has None at that sum already.
            const bool zeros = row[0] == 0 && std::memcmp(row, row + 1, static_cast<std::size_t>(width) - 1) == 0;
            wanted = zeros ? PNG_FILTER_NONE : PNG_FILTER_UP;
        }
        if (wanted != filters) {
            png_set_filter(png, PNG_FILTER_TYPE_BASE, wanted);
            filters = wanted;
        }
        png_write_row(png, row);
        previous = row;
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePreviewPng(const std::string& path, int pageCount, const NextSheet& nextSheet, std::string& error) {
    const int count = pageCount;
    const long height = static_cast<long>(count) * kPaperHeight + static_cast<long>(count - 1) * kPageGap;
    if (count == 0 || height > 0x7FFFFFFF / kPaperWidth) {
        error = "too many pages for one picture";
        return false;
    }
    const std::vector<std::uint8_t> gapRow(kPaperWidth, kGapGrey);
    std::vector<std::uint8_t> sheet;
    int sheetIndex = -1;
    bool sheetsOk = true;
    const auto rowAt = [&](int y) -> const std::uint8_t* {
        const int pageIndex = y / (kPaperHeight + kPageGap);
        const int inPage = y % (kPaperHeight + kPageGap);
        if (inPage >= kPaperHeight) return gapRow.data();
        if (pageIndex != sheetIndex) {
            // A page that cannot be had (the stream changed under us) is left
            // blank; the picture is then thrown away.
            if (!nextSheet(sheet)) {
                sheetsOk = false;
                sheet.assign(static_cast<std::size_t>(kPaperWidth) * kPaperHeight, kPaper);
            }
            sheetIndex = pageIndex;
        }
        return sheet.data() + static_cast<std::size_t>(inPage) * kPaperWidth;
    };

    // An atomic output: a failed write leaves any earlier file whole.
    host::AtomicOutput output;
    if (!output.open(path)) {
        error = "cannot write " + path + ": " + output.error();
        return false;
    }
    if (!writeGreyRows(output.stream(), kPaperWidth, static_cast<int>(height), rowAt) || !sheetsOk ||
        !output.commit()) {
        error = "cannot write " + path + (output.error().empty() ? "" : ": " + output.error());
        return false;
    }
    return true;
}
