// Raster rows dot by dot and text in the code page 437 screen font, scaled
// to the printer's 10-pitch cell: one sheet of a print preview in memory
// (without libpng, so that the web edition's preview draws it too).
#include "tools/print_preview_page.h"

#include <algorithm>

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
    if (left >= kPaperWidth || top >= kPaperHeight || left + 8 * kGlyphScale <= 0 || top + 16 * kGlyphScale <= 0)
        return;
    const std::uint8_t* glyph = kFont + code * 16;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            if ((glyph[row] & (0x80 >> column)) == 0) continue;
            blacken(sheet, left + column * kGlyphScale, top + row * kGlyphScale, kGlyphScale, kGlyphScale);
        }
    }
}
