// A printer sink in a scratch file, and the structure of the print stream
// that the halftone sends, for tests that check what reached the printer.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pc/platform_setup.h"
#include "tests/support/headless_run.h"

// Opens the printer on a fresh file for the life of the object.
class PrintCapture {
public:
    PrintCapture() { EXPECT_TRUE(pc::openPrinter(path())); }
    ~PrintCapture() { pc::closePrinter(); }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    std::string path() const { return dir.file("printer.prn"); }
    std::string bytes() const {
        const std::vector<unsigned char> data = readBinaryFile(path());
        return std::string(data.begin(), data.end());
    }

private:
    TempDir dir;
};

inline const std::string kStartSequence =
    "\x1B"
    "E"
    "\x1B"
    "*t300R"
    "\x1B"
    "*p1x20y"
    "\x1B"
    "*r0A";
inline const std::string kRasterHeader =
    "\x1B"
    "*b302W";
inline const std::string kClosingSequence =
    "\x1B"
    "*rB"
    "\x1B"
    "*p2025Y";
constexpr std::size_t kDotRowSent = 302;
constexpr std::size_t kBytesPerScreenRow = 4 * (7 + kDotRowSent);

// The parts of one halftone print: the start sequence, whole screen rows of
// four headed dot rows, the closing sequence, the text block and the form feed.
struct PrintParts {
    std::vector<std::string> dotRows;  // 302 data bytes each, in the order sent
    std::string textBlock;             // the four lines with their CR LF
};

// Splits `stream` into PrintParts; adds a test failure and returns false when
// the stream is not of that form.
inline bool splitPrint(const std::string& stream, PrintParts& parts) {
    std::size_t at = 0;
    if (stream.compare(0, kStartSequence.size(), kStartSequence) != 0) {
        ADD_FAILURE() << "no start sequence";
        return false;
    }
    at = kStartSequence.size();
    while (stream.compare(at, kRasterHeader.size(), kRasterHeader) == 0) {
        at += kRasterHeader.size();
        if (at + kDotRowSent > stream.size()) {
            ADD_FAILURE() << "dot row cut short at byte " << at;
            return false;
        }
        parts.dotRows.push_back(stream.substr(at, kDotRowSent));
        at += kDotRowSent;
    }
    if (stream.compare(at, kClosingSequence.size(), kClosingSequence) != 0) {
        ADD_FAILURE() << "no closing sequence at byte " << at;
        return false;
    }
    at += kClosingSequence.size();
    const std::size_t formFeed = stream.find('\x0C', at);
    if (formFeed == std::string::npos || formFeed + 1 != stream.size()) {
        ADD_FAILURE() << "the print does not end with its form feed";
        return false;
    }
    parts.textBlock = stream.substr(at, formFeed - at);
    return true;
}
