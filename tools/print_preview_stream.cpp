// The subset of PCL a halftone print is made of, read command by command.
// Anything else is refused rather than guessed at, so a preview never shows
// a page the printer would have printed differently.
#include "tools/print_preview_stream.h"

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

class StreamReader {
public:
    StreamReader(const std::vector<std::uint8_t>& stream, std::vector<PreviewPage>& pages)
        : stream(stream), pages(pages) {}

    bool read(std::string& error) {
        reset();
        while (at < stream.size()) {
            const std::size_t start = at;
            const std::uint8_t byte = stream[at++];
            bool ok = true;
            if (byte == kEscape) {
                ok = readEscape(start);
            } else if (byte == '\r') {
                x = 0;
            } else if (byte == '\n') {
                y = clampPosition(static_cast<long>(y) + kLineAdvance);
            } else if (byte == 0x0C) {
                ejectPage();
            } else if (byte >= 0x20) {
                page.characters.push_back({x, y, byte});
                x = clampPosition(static_cast<long>(x) + kCharacterAdvance);
            } else {
                ok = fail(start, "control character " + hexByte(byte) + " is not part of a print");
            }
            if (!ok) {
                error = message;
                return false;
            }
        }
        if (!page.rasterRows.empty() || !page.characters.empty()) pages.push_back(page);
        if (pages.empty()) {
            error = "byte 0: no page in this stream";
            return false;
        }
        return true;
    }

private:
    bool fail(std::size_t offset, const std::string& what) {
        message = "byte " + std::to_string(offset) + ": " + what;
        return false;
    }

    void reset() {
        x = 0;
        y = kFirstBaseline;
        dotSize = 4;  // a reset printer rasters at 75 dpi
        rasterLeft = 0;
        rasterActive = false;
    }

    void ejectPage() {
        pages.push_back(page);
        page = PreviewPage{};
        x = 0;
        y = kFirstBaseline;
    }

    bool readEscape(std::size_t start) {
        if (at >= stream.size()) return fail(start, "the stream ends inside a printer command");
        const std::uint8_t kind = stream[at++];
        if (kind == 'E') {
            // A reset ejects a page that has marks on it.
            if (!page.rasterRows.empty() || !page.characters.empty()) ejectPage();
            reset();
            return true;
        }
        if (kind != '*') return fail(start, "unknown printer command ESC " + shown(kind));
        if (at >= stream.size()) return fail(start, "the stream ends inside a printer command");
        const std::uint8_t group = stream[at++];
        if (group != 't' && group != 'p' && group != 'r' && group != 'b') {
            return fail(start, "unknown printer command ESC *" + shown(group));
        }
        // Parameters: a value and a letter each; a lower-case letter means
        // another parameter of the same group follows.
        for (;;) {
            const std::size_t parameterStart = at;
            bool relative = false, negative = false, digits = false;
            long value = 0;
            if (at < stream.size() && (stream[at] == '+' || stream[at] == '-')) {
                relative = true;
                negative = stream[at] == '-';
                ++at;
            }
            while (at < stream.size() && stream[at] >= '0' && stream[at] <= '9') {
                value = value * 10 + (stream[at] - '0');
                if (value > kLargestValue) return fail(parameterStart, "value out of range");
                digits = true;
                ++at;
            }
            if (at < stream.size() && stream[at] == '.') {  // a fraction of a dot moves nothing
                ++at;
                while (at < stream.size() && stream[at] >= '0' && stream[at] <= '9') ++at;
            }
            if (at >= stream.size()) return fail(start, "the stream ends inside a printer command");
            const std::uint8_t letter = stream[at++];
            const bool more = letter >= 'a' && letter <= 'z';
            const std::uint8_t command = more ? static_cast<std::uint8_t>(letter - 'a' + 'A') : letter;
            if (!more && !(letter >= 'A' && letter <= 'Z')) {
                return fail(at - 1, "unexpected " + shown(letter) + " in a printer command");
            }
            if (negative) value = -value;
            if (!execute(start, group, command, value, digits, relative)) return false;
            if (!more) return true;
            // A lower-case final letter with no parameter after it (the
            // halftone's ESC *p1x20y) ends the command all the same.
            if (at >= stream.size() || !startsParameter(stream[at])) return true;
        }
    }

    bool execute(std::size_t start, std::uint8_t group, std::uint8_t command, long value, bool digits, bool relative) {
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
            if (stream.size() - at < bytes) return fail(start, name + ": the stream ends inside its raster data");
            if (!rasterActive) {
                // A transfer outside raster graphics starts them at the left edge.
                rasterLeft = 0;
                x = 0;
                rasterActive = true;
            }
            page.rasterRows.push_back({rasterLeft, y, dotSize, at, bytes});
            at += bytes;
            y = clampPosition(static_cast<long>(y) + dotSize);
            return true;
        }
        return fail(start, "unknown printer command " + name);
    }

    const std::vector<std::uint8_t>& stream;
    std::vector<PreviewPage>& pages;
    PreviewPage page;
    std::size_t at = 0;
    std::string message;
    int x = 0, y = 0;
    int dotSize = 4;
    int rasterLeft = 0;
    bool rasterActive = false;
};

}  // namespace

bool readPrintStream(const std::vector<std::uint8_t>& stream, std::vector<PreviewPage>& pages, std::string& error) {
    pages.clear();
    StreamReader reader(stream, pages);
    return reader.read(error);
}
