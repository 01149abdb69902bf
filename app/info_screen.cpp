// The INFO screen: the text-mode control panel with the settings of the next
// generation, the data path and the status of the program and the picture.
#include "app/info_screen.h"

#include <cmath>
#include <string>
#include <string_view>

#include "app/compute_settings.h"
#include "app/cursor.h"
#include "app/quit_notice.h"
#include "app/screen_chrome.h"
#include "core/beep_stamp.h"
#include "core/constants.h"
#include "core/cursor_state.h"
#include "core/data_path.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/scan_codes.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "display/mode_table.h"
#include "display/video_modes.h"
#include "pc/calendar.h"
#include "pc/pc.h"
#include "pc/text_format.h"

namespace {

using chrome::kBlinkingLightRed;
using chrome::kLightCyan;
using chrome::kLightGreen;

enum : int { kFieldVideoMode = 0, kFieldMaxDepth = 1, kFieldComputeMode = 2, kFieldDataPath = 3 };

constexpr int kDataBlockKilobytes = 44;
constexpr int kPathColumns = 19;  // columns 61 to 79 of row 6: the row never wraps
constexpr int kPathCapacity = 79;

using pc::console::write;
using pc::console::writeInt;
using pc::console::writeLn;
using pc::console::writeReal;

// The mode names for a byte that a data file may have filled with anything.
std::string_view videoModeName(std::uint8_t mode) {
    static const std::string kNoMode(kVideoModeNameWidth, ' ');
    const VideoMode* row = findVideoMode(mode);
    return row != nullptr ? row->name : std::string_view(kNoMode);
}
// Generation uses the integer method for every value but 0.
const char* computeModeName(std::uint8_t mode) { return computeModeNames[mode != 0 ? 1 : 0]; }

std::string displayedDataPath() { return dataPathInColumns(dataPath.str(), kPathColumns); }

void writeFrame(double x, double y, double length) {
    write("    Center = (");
    write(formatRealInField(x, 16, 13));
    write(",");
    write(formatRealInField(y, 16, 13));
    write(")        L=");
    write(formatRealInField(length, 19, 16));
}

std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

void writeCreated(const DateStamp& start) {
    pc::console::gotoXY(41, 18);
    write("Created : ");
    // The year byte counts from 1900; its last two digits are the year's.
    write(std::to_string(start.month) + "/" + std::to_string(start.day) + "/" + twoDigits(start.year % 100));
    write("  " + std::to_string(start.hour) + ":" + twoDigits(start.minute));
}

// Hours, minutes and seconds between the two stamps. The days of the month
// give a generation over midnight; one that ran into the next month has the
// start month's days added, so that it does not come out negative.
void writeTimeRequired(const DateStamp& start, const DateStamp& end) {
    int hours = (end.day - start.day) * 24 + end.hour - start.hour;
    if (end.day < start.day) hours += pc::daysInMonth(1900 + start.year, start.month) * 24;
    int minutes = end.minute - start.minute;
    int seconds = end.second - start.second;
    if (seconds < 0) {
        seconds += 60;
        minutes -= 1;
    }
    if (minutes < 0) {
        minutes += 60;
        hours -= 1;
    }
    write(std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds));
}

void writeStatusBar() {
    writeLn(chrome::boxTop(" STATUS "));  // the 80th character already moves to the next row
}

void writeFixedScreen() {
    chrome::writeScreenHead("INFO Screen");
    writeLn("Controls:");
    write("    Video Mode = ");
    write(videoModeName(videoMode));
    write("      Compute using ");
    writeLn(computeModeName(computeMode));
    write("    Maximum Depth = ");
    writeInt(maxDepth, 4);
    write("                        Data Path : ");
    pc::console::writeGlyphs(displayedDataPath());
    writeLn();
    writeLn();
    writeLn("Commands:");
    writeLn("    F - FILE Screen.          V - VIEW Screen.         Q - Exit to DOS.");
    writeLn("    G - Generate File in frame.               M - Make frame at cursor.\n");
    writeStatusBar();

    write("Free Memory =");
    writeReal(static_cast<double>(pc::heapFreeBytes()) / 1024.0, 5, 1);
    write("K                  ");
    if (pictureValid) {
        writeInt(screenRecord->blockCount, 4);
        write(" ");
        writeInt(kDataBlockKilobytes, 0);
        write("K data block(s) used");
    }
    writeLn();
    writeLn();
    write("Current Screen:                         Video: ");
    writeLn(videoModeName(screenRecord->videoMode));
    writeFrame(centerX, centerY, frameLength);
    writeLn();
    write("    Magnification = ");
    write(formatMagnification(frameLength));

    if (pictureValid) {
        const DateStamp start = screenRecord->startStamp;
        const DateStamp end = screenRecord->endStamp;
        writeCreated(start);
        writeLn();
        write("    Computed using ");
        write(computeModeName(screenRecord->computeMode));
        write("            Time Required :  ");
        writeTimeRequired(start, end);
        writeLn();
        write("    Min/Max Depth = ");
        writeInt(screenRecord->minDepth, 4);
        write("/");
        writeInt(screenRecord->maxDepth, 4);
        write("           Data file : ");
        const FileName name = screenRecord->lineage[0];
        pc::console::writeGlyphs(name.str());
        writeLn();
        writeLn();
        writeLn("Cursor :");
        writeFrame(cursorCenterX, cursorCenterY, cursorLength);
        writeLn();
        write("    Magnification = ");
        writeLn(formatMagnification(cursorLength));
    } else {
        writeLn("          No Data Loaded");
        writeLn();
        pc::console::textAttr(kBlinkingLightRed);
        if (frameLength == 4.0) {
            writeLn("              Type G to generate initial set.");
        } else {
            writeLn("                  Type F to load a new file.");
        }
        pc::console::textAttr(kLightGreen);
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The first word of a line, empty when the line holds only blanks.
std::string firstWord(const std::string& line) {
    std::size_t begin = 0;
    while (begin < line.size() && isBlank(line[begin])) ++begin;
    std::size_t end = begin;
    while (end < line.size() && !isBlank(line[end])) ++end;
    return line.substr(begin, end - begin);
}

// A whole number (digits with an optional sign) clamped to 1 .. kMaxDepthLimit;
// anything else counts as 0 and so gives 1. Long numbers saturate.
std::int16_t depthFromWord(std::string_view word) {
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.empty()) return 1;
    long value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return 1;
        if (value <= kMaxDepthLimit) value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < 1) return 1;
    if (value > kMaxDepthLimit) return kMaxDepthLimit;
    return static_cast<std::int16_t>(value);
}

// Typing happens in a window over the field, echoed in light cyan.
void openEntryWindow(int left, int right) {
    pc::console::window(left, 6, right, 6);
    pc::console::clrScr();
    pc::console::textAttr(kLightCyan);
}

void closeEntryWindow() {
    pc::console::window(1, 1, pc::kTextColumns, pc::kTextRows);
    pc::console::textAttr(kLightGreen);
}

void enterMaxDepth() {
    openEntryWindow(21, 29);
    std::string word;
    // Blank and empty lines are skipped: the entry ends with a line that holds a word.
    while ((word = firstWord(pc::console::readLine())).empty()) pc::console::clrScr();
    maxDepth = depthFromWord(word);
    closeEntryWindow();
}

// Makes the typed text the current directory; errors are ignored, and the
// path is read back so that it always names the directory really current.
void enterDataPath() {
    openEntryWindow(61, 79);
    const std::string text = pc::console::readLine(kPathCapacity);
    if (!text.empty()) {
        dataPath.assign(text);
        bool changeDirectory = true;
        if (text.size() >= 2 && text[1] == ':') {
            const char letter = text[0];
            const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
            if (isLetter) {
                const int drive = (letter | 0x20) - 'a';
                pc::selectDrive(drive);
                changeDirectory = pc::currentDrive() == drive && text.size() > 2;
            } else {
                changeDirectory = false;  // names no drive, so it cannot become current
            }
        }
        if (changeDirectory) pc::changeDirectory(text);
        readDataPath();
    }
    closeEntryWindow();
}

void enterOnField(int field) {
    switch (field) {
        case kFieldVideoMode: videoMode = nextVideoMode(videoMode); break;
        case kFieldMaxDepth: enterMaxDepth(); break;
        case kFieldComputeMode: computeMode = computeMode != kReals ? kReals : kIntegers; break;
        case kFieldDataPath: enterDataPath(); break;
        default: break;
    }
}

void showPicture() {
    if (pictureValid) {
        screenState = kViewScreen;
        viewAction = kShowPicture;
    } else {
        beep();
    }
}

void goToView(ViewAction action) {
    screenState = kViewScreen;
    viewAction = action;
}

void quitProgram(int&) { screenState = kQuit; }

// One key of the INFO screen and its command, which may move the highlighted
// field: the fields stand in two rows of two, so Left and Right flip the
// column, Up and Down the row.
struct InfoKey {
    std::uint8_t key;  // the character (a letter upper case), or an extended key's scan code
    bool extended;     // an extended key: readKey gives 0, then `key`
    void (*command)(int& field);
    const char* label;  // a word or two for the web page's on-screen key
};

constexpr InfoKey kInfoKeys[] = {
    {kScanLeft, true, [](int& field) { field ^= 2; }, "choose"},
    {kScanRight, true, [](int& field) { field ^= 2; }, "choose"},
    {kScanUp, true, [](int& field) { field ^= 1; }, "choose"},
    {kScanDown, true, [](int& field) { field ^= 1; }, "choose"},
    {kCharEnter, false, [](int& field) { enterOnField(field); }, "change"},
    {'G', false, [](int&) { goToView(kGenerateFrame); }, "draw"},
    {'M', false, [](int&) { goToView(kMagnifyFrame); }, "magnify"},
    {'V', false, [](int&) { showPicture(); }, "picture"},
    {'F', false, [](int&) { screenState = kFileScreen; }, "files"},
    // X quits too, but the quit then does not keep the picture (keepPictureAtQuit).
    {'Q', false, quitProgram, "quit"},
    {'X', false, quitProgram, "quit, drop"},
};

// A second row for a key would never run.
constexpr bool eachKeyOnce() {
    for (const InfoKey& a : kInfoKeys)
        for (const InfoKey& b : kInfoKeys)
            if (&a != &b && a.key == b.key && a.extended == b.extended) return false;
    return true;
}
static_assert(eachKeyOnce(), "two rows of the INFO screen's key table have the same key");

// Runs the command of `key`, if the table has one; every other key is ignored.
void runInfoKey(std::uint8_t key, bool extended, int& field) {
    for (const InfoKey& row : kInfoKeys) {
        if (row.key == key && row.extended == extended) {
            row.command(field);
            return;
        }
    }
}

}  // namespace

std::vector<ScreenKey> infoScreenKeys() {
    std::vector<ScreenKey> keys;
    for (const InfoKey& row : kInfoKeys) keys.push_back({row.key, row.extended, row.label});
    return keys;
}

bool infoKeyQuits(std::uint8_t character) {
    for (const InfoKey& row : kInfoKeys)
        if (!row.extended && row.key == upperCase(character)) return row.command == &quitProgram;
    return false;
}

void paintInfoField(int field, int colour) {
    pc::console::textAttr(static_cast<std::uint8_t>(colour));
    switch (field) {
        case kFieldVideoMode:
            pc::console::gotoXY(18, 5);
            write(videoModeName(videoMode));
            break;
        case kFieldMaxDepth:
            pc::console::gotoXY(21, 6);
            writeInt(maxDepth, 4);
            break;
        case kFieldComputeMode:
            pc::console::gotoXY(63, 5);
            write(computeModeName(computeMode));
            break;
        case kFieldDataPath:
            pc::console::gotoXY(61, 6);
            pc::console::writeGlyphs(displayedDataPath());
            pc::console::clrEol();
            break;
        default: break;
    }
}

std::string formatMagnification(double length) {
    // No magnification belongs to a length of 0 or less (or not a number).
    if (!(length > 0.0)) return "invalid  ";
    double x = length;
    int k = 0;
    while (x < 0.001 && k <= 6) {
        x *= 1000.0;
        ++k;
    }
    // Beyond the last letter: more than 4000 D.
    if (k > 6) return ">4000.0 D";
    std::string text = formatReal(4.0 / x, 7, 4);
    if (text.size() > 7) text.resize(7);
    return text + " " + magnitudeLetters[k];
}

void runInfoScreen() {
    setVideoMode(0);
    computeCursorFrame();
    int infoField = 0;
    int lastPainted = 0;
    pc::setTextCursorHidden(true);
    pc::console::window(1, 1, pc::kTextColumns, pc::kTextRows);
    pc::console::textAttr(kLightGreen);
    writeFixedScreen();
    // Row 11, the empty row under the commands, at the FILE screen's message column.
    showPictureNotKept(5, 11);

    while (screenState == kInfoScreen) {
        paintInfoField(infoField, kLightCyan);
        if (lastPainted != infoField) {
            paintInfoField(lastPainted, kLightGreen);
            lastPainted = infoField;
        }
        const pc::KeyPress key = pc::readKeyPress();
        lastKey = key.code;
        runInfoKey(key.extended ? key.code : upperCase(key.code), key.extended, infoField);
    }
    closeEntryWindow();
}
