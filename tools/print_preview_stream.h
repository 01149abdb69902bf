// Reads a printer stream of the form the halftone print sends (PCL as an HP
// LaserJet II takes it: reset, raster resolution, cursor positions, raster
// graphics, text lines and form feeds), page by page, handing each mark to a
// sink as it is read: memory stays one raster row, however long the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Positions are in dots at 300 dpi from the printer's origin: the left edge
// of the logical page and the top margin.
class PreviewMarks {
public:
    virtual ~PreviewMarks() = default;
    // One raster row: `bytes` of dots, bit 7 first, each `dotSize` printer dots square.
    virtual void rasterRow(int x, int y, int dotSize, const std::uint8_t* bytes, std::size_t count) = 0;
    virtual void character(int x, int baseline, std::uint8_t code) = 0;
};

// Text in the printer's default font: 10 characters per inch, 6 lines per inch.
constexpr int kCharacterAdvance = 30;
constexpr int kLineAdvance = 50;

class PrintStreamReader {
public:
    explicit PrintStreamReader(std::FILE* in);

    // Reads up to the end of the next page, handing its marks to `marks`. A
    // page ends at a form feed, at a reset of a page with marks on it, and at
    // the end of the stream when marks are left that nothing ejected. False at
    // the end of the stream and on an error (then failed() and error() tell).
    bool nextPage(PreviewMarks& marks);
    bool failed() const { return !message.empty(); }
    // "byte OFFSET: what is wrong".
    const std::string& error() const { return message; }

private:
    bool atEnd();
    std::uint8_t peek();
    std::uint8_t next();
    bool fail(std::size_t offset, const std::string& what);
    void reset();
    void startPage();
    // Reads one escape sequence; `ejected` is set when it ends the page.
    bool readEscape(std::size_t start, PreviewMarks& marks, bool& ejected);
    bool execute(std::size_t start, std::uint8_t group, std::uint8_t command, long value, bool digits, bool relative,
                 PreviewMarks& marks);

    std::FILE* in;
    std::unique_ptr<char[]> buffer;  // kReadSize bytes, read into piece by piece
    std::size_t bufferAt = 0, bufferEnd = 0;
    std::size_t at = 0;  // offset in the stream of the next byte
    std::vector<std::uint8_t> rowData;
    std::string message;
    bool marked = false;  // the page being read has marks on it
    int x = 0, y = 0;
    int dotSize = 4;
    int rasterLeft = 0;
    bool rasterActive = false;
};

// Reads the whole stream to check it and count its pages (0 with `error` set
// when it holds anything this printer would not take in such a print, or no page).
int countPrintPages(std::FILE* in, std::string& error);
