// Pages of a print stream as they come out of the printer: US Letter at 300
// dpi, black dots on white paper, written stacked into one grey PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/print_preview_stream.h"

constexpr int kPaperWidth = 2550;   // 8.5 inches
constexpr int kPaperHeight = 3300;  // 11 inches
// Where the printer's origin lies on the paper: the logical page starts a
// quarter inch from the left edge, the top margin is half an inch.
constexpr int kOriginX = 75;
constexpr int kOriginY = 150;
constexpr int kPageGap = 40;  // grey rows between stacked pages
constexpr std::uint8_t kPaper = 255, kInk = 0, kGapGrey = 128;

// Draws the marks of a page onto one sheet, kPaperWidth x kPaperHeight grey
// values, row-major, white when the page starts.
class SheetMarks : public PreviewMarks {
public:
    explicit SheetMarks(std::vector<std::uint8_t>& sheet);
    void rasterRow(int x, int y, int dotSize, const std::uint8_t* bytes, std::size_t count) override;
    void character(int x, int baseline, std::uint8_t code) override;

private:
    std::vector<std::uint8_t>& sheet;
};

// Fills `sheet` (through SheetMarks) with the next page; false when it cannot.
using NextSheet = std::function<bool(std::vector<std::uint8_t>& sheet)>;

// Writes `pageCount` pages, top to bottom with a grey gap between them, one
// sheet in memory at a time. False, with a message, when the file cannot be
// written or a page cannot be had.
bool writePreviewPng(const std::string& path, int pageCount, const NextSheet& nextSheet, std::string& error);
