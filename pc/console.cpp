// The runtime's text console: Pascal CRT semantics on the adapter's 80 x 25
// cells. Positions inside the console are absolute and counted from 1; the
// adapter's cursor is counted from 0.
#include <algorithm>
#include <string>

#include "pc/pc.h"
#include "pc/services_internal.h"
#include "pc/text_format.h"

namespace pc {

namespace {
struct Window {
    int left = 1, top = 1, right = kTextColumns, bottom = kTextRows;
};
Window win;
std::uint8_t attribute = 0x07;

constexpr std::size_t kLineBuffer = 127;  // the runtime's line-input buffer

int column() { return adapter().cursorColumn + 1; }
int row() { return adapter().cursorRow + 1; }
void moveTo(int col, int r) {
    adapter().cursorColumn = col - 1;
    adapter().cursorRow = r - 1;
}

void fillRow(int r, int fromColumn, int toColumn) {
    for (int c = fromColumn; c <= toColumn; ++c) adapter().text[r - 1][c - 1] = TextCell{' ', attribute};
}

void scrollWindow() {
    for (int r = win.top; r < win.bottom; ++r) {
        for (int c = win.left; c <= win.right; ++c) adapter().text[r - 1][c - 1] = adapter().text[r][c - 1];
    }
    fillRow(win.bottom, win.left, win.right);
}

// One row down in the same column, scrolling the window at its last row.
void lineFeed() {
    int r = row() + 1;
    if (r > win.bottom) {
        scrollWindow();
        r = win.bottom;
    }
    moveTo(column(), r);
}

// The character's glyph in the cell at the cursor, then one column on.
void putGlyph(std::uint8_t ch) {
    adapter().text[row() - 1][column() - 1] = TextCell{ch, attribute};
    if (column() < win.right) {
        moveTo(column() + 1, row());
    } else {
        moveTo(win.left, row());
        lineFeed();
    }
}

void putCharacter(std::uint8_t ch) {
    switch (ch) {
        case 7:  // the bell: the program sounds the speaker itself
            return;
        case 8:
            if (column() > win.left) moveTo(column() - 1, row());
            return;
        case 10: lineFeed(); return;
        case 13: moveTo(win.left, row()); return;
        default: break;
    }
    putGlyph(ch);
}

// Keeps the cursor inside the window (after a mode set or a window change).
void clampCursor() {
    const int c = std::clamp(column(), win.left, win.right);
    const int r = std::clamp(row(), win.top, win.bottom);
    moveTo(c, r);
}

// Takes the echo of one character back: the cell before the cursor, also at
// the end of the previous row when the echo had wrapped.
void eraseBack() {
    if (column() > win.left) {
        moveTo(column() - 1, row());
    } else if (row() > win.top) {
        moveTo(win.right, row() - 1);
    } else {
        return;
    }
    adapter().text[row() - 1][column() - 1] = TextCell{' ', attribute};
}
}  // namespace

namespace detail {
void resetConsoleWindow() {
    win = Window{};
    clampCursor();
}
}  // namespace detail

namespace console {

void clrScr() {
    for (int r = win.top; r <= win.bottom; ++r) fillRow(r, win.left, win.right);
    moveTo(win.left, win.top);
    displayChanged();
}

void clrEol() {
    clampCursor();
    fillRow(row(), column(), win.right);
    displayChanged();
}

void gotoXY(int col, int r) {
    const int absoluteColumn = win.left + col - 1;
    const int absoluteRow = win.top + r - 1;
    if (col < 1 || r < 1 || absoluteColumn > win.right || absoluteRow > win.bottom) return;
    moveTo(absoluteColumn, absoluteRow);
}

int whereX() { return column() - win.left + 1; }
int whereY() { return row() - win.top + 1; }

void window(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || left > right || top > bottom || right > kTextColumns || bottom > kTextRows) return;
    win = Window{left, top, right, bottom};
    moveTo(left, top);
}

void textAttr(std::uint8_t value) { attribute = value; }
std::uint8_t textAttr() { return attribute; }

void write(std::string_view text) {
    clampCursor();
    for (const char ch : text) putCharacter(static_cast<std::uint8_t>(ch));
    displayChanged();
}

void writeGlyphs(std::string_view text) {
    clampCursor();
    for (const char ch : text) putGlyph(static_cast<std::uint8_t>(ch));
    displayChanged();
}

void writeLn(std::string_view text) {
    write(text);
    write("\r\n");
}

void writeInt(long value, int width) { write(formatInt(value, width)); }

void writeReal(double value, int width, int decimals) { write(formatReal(value, width, decimals)); }

namespace {
bool lineBeingRead = false;
// Set for the whole read, also when the end of the run unwinds out of it.
struct LineRead {
    LineRead() { lineBeingRead = true; }
    ~LineRead() { lineBeingRead = false; }
    LineRead(const LineRead&) = delete;
    LineRead& operator=(const LineRead&) = delete;
};
}  // namespace

bool readingLine() { return lineBeingRead; }

std::string readLine(int maxLength) {
    const LineRead reading;
    const std::size_t keep = maxLength < 0 ? 0 : static_cast<std::size_t>(maxLength);
    const std::size_t capacity = std::max(kLineBuffer, keep);
    std::string line;
    for (;;) {
        const KeyPress press = readKeyPress();
        if (press.extended) continue;  // an extended key has no meaning in a line
        const std::uint8_t key = press.code;
        if (key == 13) break;
        if (key == 8 || key == 27) {
            // Backspace takes back the last character, Escape the whole line.
            const std::size_t keepTyped = key == 8 && !line.empty() ? line.size() - 1 : 0;
            if (line.size() > keepTyped) {
                clampCursor();
                while (line.size() > keepTyped) {
                    line.pop_back();
                    eraseBack();
                }
                displayChanged();
            }
            continue;
        }
        if (key < 32 || line.size() >= capacity) continue;
        line += static_cast<char>(key);
        write(std::string_view(line).substr(line.size() - 1));
    }
    write("\r\n");
    if (line.size() > keep) line.resize(keep);
    return line;
}

}  // namespace console

}  // namespace pc
