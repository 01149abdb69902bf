// Pages of a print stream as they come out of the printer: US Letter at 300
// dpi, black dots on white paper, written stacked into one grey PNG.
#pragma once

#include <cstdint>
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

// One sheet, kPaperWidth x kPaperHeight grey values, row-major.
void renderPreviewPage(const std::vector<std::uint8_t>& stream, const PreviewPage& page, std::vector<std::uint8_t>& sheet);

// Writes every page, top to bottom with a grey gap between them, one sheet in
// memory at a time. False, with a message, when the file cannot be written.
bool writePreviewPng(const std::string& path, const std::vector<std::uint8_t>& stream,
                     const std::vector<PreviewPage>& pages, std::string& error);
