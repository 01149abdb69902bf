// Raster rows dot by dot and text in the code page 437 screen font, scaled
// to the printer's 10-pitch cell; then the sheets row by row through libpng.
#include "tools/print_preview_page.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "pc/atomic_output.h"

namespace {

constexpr std::uint8_t kFont[256 * 16] = {
#include "font_cp437.inc"
};
// A glyph of 8 x 16 font dots drawn 3 x 3 printer dots each, inside a 30 x 50
// dot cell; font rows 0 to 11 stand above the baseline.
constexpr int kGlyphScale = 3;
constexpr int kGlyphLeft = (kCharacterAdvance - 8 * kGlyphScale) / 2;
constexpr int kRowsAboveBaseline = 12;

void blacken(std::vector<std::uint8_t>& sheet, int paperX, int paperY, int width, int height) {
    for (int y = paperY; y < paperY + height; ++y) {
        if (y < 0 || y >= kPaperHeight) continue;
        for (int x = paperX; x < paperX + width; ++x) {
            if (x >= 0 && x < kPaperWidth) sheet[static_cast<std::size_t>(y) * kPaperWidth + x] = kInk;
        }
    }
}

}  // namespace

SheetMarks::SheetMarks(std::vector<std::uint8_t>& sheet) : sheet(sheet) {
    sheet.assign(static_cast<std::size_t>(kPaperWidth) * kPaperHeight, kPaper);
}

void SheetMarks::rasterRow(int x, int y, int dotSize, const std::uint8_t* bytes, std::size_t count) {
    const int top = kOriginY + y;
    if (top >= kPaperHeight || top + dotSize <= 0) return;
    // Dots right of the paper print nothing.
    const long left = kOriginX + static_cast<long>(x);
    if (left >= kPaperWidth) return;
    const std::size_t onPaper = static_cast<std::size_t>((kPaperWidth - left) / (8L * dotSize) + 1);
    count = std::min(count, onPaper);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == 0) continue;
        for (int bit = 0; bit < 8; ++bit) {
            if ((byte & (0x80 >> bit)) == 0) continue;
            const int dot = static_cast<int>(i) * 8 + bit;
            blacken(sheet, static_cast<int>(left) + dot * dotSize, top, dotSize, dotSize);
        }
    }
}

void SheetMarks::character(int x, int baseline, std::uint8_t code) {
    const int left = kOriginX + x + kGlyphLeft;
    const int top = kOriginY + baseline - kRowsAboveBaseline * kGlyphScale;
    // Text off the paper (a long stream's lines run far below it) costs nothing.
    if (left >= kPaperWidth || top >= kPaperHeight || left + 8 * kGlyphScale <= 0 || top + 16 * kGlyphScale <= 0) return;
    const std::uint8_t* glyph = kFont + code * 16;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            if ((glyph[row] & (0x80 >> column)) == 0) continue;
            blacken(sheet, left + column * kGlyphScale, top + row * kGlyphScale, kGlyphScale, kGlyphScale);
        }
    }
}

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
    pc::host::AtomicOutput output;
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
