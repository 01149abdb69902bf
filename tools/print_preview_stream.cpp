// The subset of PCL a halftone print is made of, read command by command.
// Anything else is refused rather than guessed at, so a preview never shows
// a page the printer would have printed differently.
#include "tools/print_preview_stream.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint8_t kEscape = 0x1B;
// The first text line after a reset or an ejected page: three quarters of a
// line below the top margin.
constexpr int kFirstBaseline = kLineAdvance * 3 / 4;
constexpr long kLargestValue = 32767;
// Positions far off the paper print nothing; keeping them within this range
// keeps every sum of positions far from overflowing.
constexpr int kFarOff = 1 << 20;

int clampPosition(long position) {
    return static_cast<int>(position < -kFarOff ? -kFarOff : (position > kFarOff ? kFarOff : position));
}

std::string hexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", byte);
    return text;
}

std::string shown(std::uint8_t byte) {
    if (byte >= 0x21 && byte <= 0x7E) return std::string("'") + static_cast<char>(byte) + "'";
    return hexByte(byte);
}

bool startsParameter(std::uint8_t byte) {
    return byte == '+' || byte == '-' || byte == '.' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

class NoMarks : public PreviewMarks {
public:
    void rasterRow(int, int, int, const std::uint8_t*, std::size_t) override {}
    void character(int, int, std::uint8_t) override {}
};

constexpr std::size_t kReadSize = 1 << 16;

}  // namespace

PrintStreamReader::PrintStreamReader(std::FILE* in) : in(in), buffer(new char[kReadSize]) { reset(); }

bool PrintStreamReader::atEnd() {
    if (bufferAt < bufferEnd) return false;
    bufferAt = 0;
    bufferEnd = std::fread(buffer.get(), 1, kReadSize, in);
    return bufferEnd == 0;
}

// Both only after atEnd() said false.
std::uint8_t PrintStreamReader::peek() { return static_cast<std::uint8_t>(buffer[bufferAt]); }

std::uint8_t PrintStreamReader::next() {
    ++at;
    return static_cast<std::uint8_t>(buffer[bufferAt++]);
}

bool PrintStreamReader::nextPage(PreviewMarks& marks) {
    if (failed()) return false;
    while (!atEnd()) {
        const std::size_t start = at;
        const std::uint8_t byte = next();
        bool ok = true, ejected = false;
        if (byte == kEscape) {
            ok = readEscape(start, marks, ejected);
        } else if (byte == '\r') {
            x = 0;
        } else if (byte == '\n') {
            y = clampPosition(static_cast<long>(y) + kLineAdvance);
        } else if (byte == 0x0C) {
            startPage();
            ejected = true;
        } else if (byte >= 0x20) {
            marks.character(x, y, byte);
            marked = true;
            x = clampPosition(static_cast<long>(x) + kCharacterAdvance);
        } else {
            ok = fail(start, "control character " + hexByte(byte) + " is not part of a print");
        }
        if (!ok) return false;
        if (ejected) return true;
    }
    if (std::ferror(in)) return fail(at, "the stream cannot be read");
    if (marked) {
        marked = false;  // the last page: nothing ejected it
        return true;
    }
    return false;
}

bool PrintStreamReader::fail(std::size_t offset, const std::string& what) {
    message = "byte " + std::to_string(offset) + ": " + what;
    return false;
}

void PrintStreamReader::reset() {
    x = 0;
    y = kFirstBaseline;
    dotSize = 4;  // a reset printer rasters at 75 dpi
    rasterLeft = 0;
    rasterActive = false;
}

void PrintStreamReader::startPage() {
    marked = false;
    x = 0;
    y = kFirstBaseline;
}

bool PrintStreamReader::readEscape(std::size_t start, PreviewMarks& marks, bool& ejected) {
    if (atEnd()) return fail(start, "the stream ends inside a printer command");
    const std::uint8_t kind = next();
    if (kind == 'E') {
        // A reset ejects a page that has marks on it.
        if (marked) {
            startPage();
            ejected = true;
        }
        reset();
        return true;
    }
    if (kind != '*') return fail(start, "unknown printer command ESC " + shown(kind));
    if (atEnd()) return fail(start, "the stream ends inside a printer command");
    const std::uint8_t group = next();
    if (group != 't' && group != 'p' && group != 'r' && group != 'b') {
        return fail(start, "unknown printer command ESC *" + shown(group));
    }
    // Parameters: a value and a letter each; a lower-case letter means
    // another parameter of the same group follows.
    for (;;) {
        const std::size_t parameterStart = at;
        bool relative = false, negative = false, digits = false;
        long value = 0;
        if (!atEnd() && (peek() == '+' || peek() == '-')) {
            relative = true;
            negative = peek() == '-';
            next();
        }
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            value = value * 10 + (next() - '0');
            if (value > kLargestValue) return fail(parameterStart, "value out of range");
            digits = true;
        }
        if (!atEnd() && peek() == '.') {  // a fraction of a dot moves nothing
            next();
            while (!atEnd() && peek() >= '0' && peek() <= '9') next();
        }
        if (atEnd()) return fail(start, "the stream ends inside a printer command");
        const std::uint8_t letter = next();
        const bool more = letter >= 'a' && letter <= 'z';
        const std::uint8_t command = more ? static_cast<std::uint8_t>(letter - 'a' + 'A') : letter;
        if (!more && !(letter >= 'A' && letter <= 'Z')) {
            return fail(at - 1, "unexpected " + shown(letter) + " in a printer command");
        }
        if (negative) value = -value;
        if (!execute(start, group, command, value, digits, relative, marks)) return false;
        if (!more) return true;
        // A lower-case final letter with no parameter after it (the
        // halftone's ESC *p1x20y) ends the command all the same.
        if (atEnd() || !startsParameter(peek())) return true;
    }
}

bool PrintStreamReader::execute(std::size_t start, std::uint8_t group, std::uint8_t command, long value, bool digits,
                                bool relative, PreviewMarks& marks) {
    const std::string name = std::string("ESC *") + static_cast<char>(group) + (digits ? std::to_string(value) : "") +
                             static_cast<char>(command);
    if (group == 't' && command == 'R' && !relative) {
        switch (value) {
            case 75: dotSize = 4; return true;
            case 100: dotSize = 3; return true;
            case 150: dotSize = 2; return true;
            case 300: dotSize = 1; return true;
            default: return fail(start, name + ": not a raster resolution of this printer");
        }
    }
    if (group == 'p' && (command == 'X' || command == 'Y')) {
        int& position = command == 'X' ? x : y;
        position = clampPosition(relative ? position + value : value);
        return true;
    }
    if (group == 'r' && command == 'A' && !relative && (value == 0 || value == 1)) {
        rasterLeft = value == 0 ? 0 : x;
        x = rasterLeft;
        rasterActive = true;
        return true;
    }
    if (group == 'r' && (command == 'B' || command == 'C') && !digits) {
        rasterActive = false;
        return true;
    }
    if (group == 'b' && command == 'W' && !relative) {
        const std::size_t bytes = static_cast<std::size_t>(value);
        rowData.resize(bytes);
        for (std::size_t i = 0; i < bytes; ++i) {
            if (atEnd()) return fail(start, name + ": the stream ends inside its raster data");
            const std::size_t run = std::min(bytes - i, bufferEnd - bufferAt);
            std::copy_n(buffer.get() + bufferAt, run, rowData.data() + i);
            bufferAt += run;
            at += run;
            i += run - 1;
        }
        if (!rasterActive) {
            // A transfer outside raster graphics starts them at the left edge.
            rasterLeft = 0;
            x = 0;
            rasterActive = true;
        }
        marks.rasterRow(rasterLeft, y, dotSize, rowData.data(), bytes);
        marked = true;
        y = clampPosition(static_cast<long>(y) + dotSize);
        return true;
    }
    return fail(start, "unknown printer command " + name);
}

int countPrintPages(std::FILE* in, std::string& error) {
    PrintStreamReader reader(in);
    NoMarks none;
    int pages = 0;
    while (reader.nextPage(none)) {
        // Page counts beyond any picture's height are refused by the writer;
        // counting stops short of overflowing.
        if (pages < (1 << 30)) ++pages;
    }
    if (reader.failed()) {
        error = reader.error();
        return 0;
    }
    if (pages == 0) error = "byte 0: no page in this stream";
    return pages;
}
