// PC services: the stand-in for DOS, the BIOS, the display adapter, the mouse
// driver, the speaker and the printer port. The program calls only these; they
// run on top of a Backend (backend.h). Failures come back as result codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/adapter.h"

namespace pc {

// ---- DOS clock (services 2Ch and 2Ah) ----
struct DosTime {
    std::uint8_t hour, minute, second, hundredths;
};
struct DosDate {
    std::uint16_t year;
    std::uint8_t month, day;
};
DosTime getTime();
DosDate getDate();

// ---- directories (19h, 0Eh, 47h, 3Bh) ----
// The current directory as shown in "Data Path": "C:\" and the host path from
// the root with backslashes ("C:\home\ann"), in the PC's characters as file
// names are; at most 79 characters are kept by callers.
std::string currentDirectory();
// Drive letters: the host file system is drive C. Returns the current drive
// after the attempt (0 = A, 2 = C).
int currentDrive();
void selectDrive(int drive);
// 0 on success, else a DOS error code (3 = path not found).
int changeDirectory(std::string_view path);

// ---- "*.vrn" search (4Eh/4Fh) ----
// Names found in the current directory whose extension is .vrn in any case
// (in the PC's characters: a host name with a character it lacks is none)
// and whose base DOS could hold (1 to 8 printable characters, no dot), in
// upper case, in order of their bases, each once; `index` counts from 0. Returns
// false at the end.
bool findDataFile(int index, std::string& name);
void beginDataFileSearch();  // takes a fresh snapshot of the directory

// ---- free space (36h) ----
std::uint64_t freeDiskBytes();

// ---- the data-file channel: whole 45056-byte records ----
constexpr std::size_t kRecordBytes = 45056;
// fileName is the DOS file name with its extension ("temp.vrn"), optionally
// with a drive "C:" and a path, in the PC's characters (those from 80h up are
// UTF-8 on the host, pc/cp437.h). Opening matches the name without regard to
// case. Writes go to a temporary file in the same directory and replace the
// old file only on a successful close.
int openDataFileForReading(std::string_view fileName);  // 0 or a DOS error code
int createDataFile(std::string_view fileName);          // 0 or a DOS error code
// createDataFile of a host path (UTF-8, as a tool's command line gives it).
int createHostDataFile(std::string_view path);
// Reads one record; returns the number of bytes read (45056, fewer at the end of the file).
std::size_t readRecord(void* record);
// Writes one record; false when it could not be written completely.
bool writeRecord(const void* record);
// Closes the channel; for a created file, false when the file could not be
// completed (the previous file of that name is then left as it was).
bool closeDataFile();
// Why the last data file created could not be completed, in the system's
// words ("File too large"); empty when it was, or when no reason is known.
std::string dataFileWriteError();

// ---- printer byte sink ----
// True when the bytes were accepted; false reports a write error.
bool printerWrite(const void* bytes, std::size_t count);
bool printerWrite(std::string_view text);

// ---- heap with a budget of its own ----
// kHeapBuffers buffers of 45056 bytes, each with 16 bytes of heap bookkeeping;
// every allocation is charged its size rounded up to 16 bytes. The count is
// checked against the largest picture of the modes (display/mode_limits.cpp).
constexpr int kHeapBuffers = 16;
constexpr std::size_t kHeapBudget = kHeapBuffers * (45056 + 16);
void* heapAllocate(std::size_t bytes);  // nullptr when the budget is spent
void heapRelease(void* block, std::size_t bytes);
std::size_t heapFreeBytes();

// ---- keyboard BIOS ----
bool keyPressed();       // a character is waiting (removes nothing)
std::uint8_t readKey();  // waits for and removes one character; extended keys give 0, scan code
// A whole key as the screens take it: the character, or an extended key's scan code.
struct KeyPress {
    std::uint8_t code;  // the character, or the scan code when `extended`
    bool extended;
};
KeyPress readKeyPress();  // readKey, and for an extended key its scan code too

// The run ends before the program does: thrown out of keyPressed and readKey
// (and so out of whatever polls) when the backend gives a Quit or an
// InputEnded event. Only the launchers (the programs' and vorntool's) catch
// it; they run the shutdown.
struct RunEnds {
    enum class Cause {
        HostQuit,    // the window was closed: end as a quit does
        InputEnded,  // no input can come: end at once, exit code 3, nothing kept
    };
    Cause cause;
};

// ---- mouse driver (int 33h) ----
int mouseReset();                                      // number of buttons, 0 = no mouse
void mouseMotion(std::int16_t& dx, std::int16_t& dy);  // mickeys since the last call
std::uint16_t mouseButtons();                          // bit 0 left, bit 1 right

// ---- speaker ----
void tone(int hertz, int milliseconds);  // sounds and returns after the duration
void delay(int milliseconds);

// ---- display adapter (video BIOS and the adapter's registers) ----
Adapter& adapter();
// A mode set clears the screen, loads the BIOS default colours of the mode's
// colour model and selects replace.
void setTextMode();  // BIOS mode 03h, 80 x 25 characters
// False, with nothing changed, for a mode the adapter cannot show (adapterCanShow).
bool setGraphicsMode(const GraphicsMode& mode);
void setDacBlock(int first, int count, const std::uint8_t* rgb);
void readDacBlock(int first, int count, std::uint8_t* rgb);
void setPaletteRegister(int index, std::uint8_t value);
void selectCgaPalette(int paletteNumber);
void setTextCursorHidden(bool hidden);
// Waits for the start of the next vertical retrace (70 Hz); the frame is presented there.
void waitRetrace();
// Tells the services that the picture changed (drawing marks activity for the
// scripted input's idle rule and for presenting).
void displayChanged();

// ---- text console with Pascal-style semantics ----
namespace console {
void clrScr();
void clrEol();
void gotoXY(int column, int row);  // relative to the window, from (1, 1)
int whereX();
int whereY();
void window(int left, int top, int right, int bottom);  // absolute screen positions
void textAttr(std::uint8_t attribute);
std::uint8_t textAttr();
// Code page 437 bytes. 13 returns to the window's left edge, 10 moves one row
// down in the same column, 8 moves one column left; 7 shows nothing. Writing
// into the window's last column continues at the start of the next row, and
// the window scrolls up at its last row.
void write(std::string_view text);
// Every byte as its code page 437 glyph, control bytes too (7 shows a dot, 10
// a circle): for text a file or the host hands over, which must not move the
// cursor. Wraps and scrolls like write.
void writeGlyphs(std::string_view text);
void writeLn(std::string_view text = {});
void writeInt(long value, int width);
void writeReal(double value, int width, int decimals);
// Reads a line with editing (Backspace takes back one character, Escape the
// whole line) and echo inside the window; at most
// maxLength characters are kept, Enter ends it and, like the runtime's line
// input, moves the cursor to the start of the next row of the window.
std::string readLine(int maxLength = 127);
// True while readLine waits for the line: for a backend that brings up a
// keyboard of its own for typing.
bool readingLine();
}  // namespace console

}  // namespace pc
