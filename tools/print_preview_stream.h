// Reads a printer stream of the form the halftone print sends (PCL as an HP
// LaserJet II takes it: reset, raster resolution, cursor positions, raster
// graphics, text lines and form feeds) into the marks of each page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Positions are in dots at 300 dpi from the printer's origin: the left edge
// of the logical page and the top margin.
struct PreviewRasterRow {
    int x = 0, y = 0;
    int dotSize = 1;          // printer dots per raster dot: 300 / the raster resolution
    std::size_t offset = 0;   // the row's data in the stream
    std::size_t bytes = 0;
};

struct PreviewCharacter {
    int x = 0, baseline = 0;
    std::uint8_t code = 0;
};

struct PreviewPage {
    std::vector<PreviewRasterRow> rasterRows;
    std::vector<PreviewCharacter> characters;
};

// Text in the printer's default font: 10 characters per inch, 6 lines per inch.
constexpr int kCharacterAdvance = 30;
constexpr int kLineAdvance = 50;

// The pages of `stream`: one per form feed, per reset of a page with marks on
// it, and a last page with marks that nothing ejected. False, with a message
// naming the byte offset, when the stream holds anything this printer would
// not take in such a print.
bool readPrintStream(const std::vector<std::uint8_t>& stream, std::vector<PreviewPage>& pages, std::string& error);
