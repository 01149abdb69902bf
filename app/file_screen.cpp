#include "app/file_screen.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/compute_settings.h"
#include "app/quit_notice.h"
#include "app/screen_chrome.h"
#include "core/beep_stamp.h"
#include "core/data_path.h"
#include "core/picture_state.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "display/video_modes.h"
#include "files/data_file.h"
#include "files/file_screen_rows.h"
#include "files/lineage.h"
#include "pc/pc.h"
#include "pc/text_format.h"

namespace con = pc::console;

namespace {

using chrome::kLightCyan;
using chrome::kLightGreen;

constexpr int kPromptColumn = 5;
constexpr int kPromptRow = 12;

constexpr int kListingTop = 16;
constexpr int kPathColumns = 17;  // what row 5 leaves between its label and the free space

// The listing of the data files, once per visit, in its own rows: a crowded
// directory shows what fits and how many more there are.
void drawListing() {
    con::gotoXY(1, 14);
    con::textAttr(kLightCyan);
    con::write(chrome::boxTop(" FILES "));
    con::write("\n");
    con::writeLn();
    con::clrEol();
    std::vector<std::string> names;
    std::string found;
    // The search for index 0 takes a fresh look at the directory.
    for (int index = 0; pc::findDataFile(index, found); ++index) {
        if (const std::size_t at = found.find(".VRN"); at != std::string::npos) found.erase(at, 4);
        names.push_back(found);
    }
    const std::vector<std::string> rows = listingRows(names, pc::kTextRows - kListingTop + 1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        con::gotoXY(1, kListingTop + static_cast<int>(k));
        con::writeGlyphs(rows[k]);
    }
    con::textAttr(kLightGreen);
}

void drawHead() {
    chrome::writeScreenHead("FILE Screen");
    con::writeLn();
    // Row 5 keeps to its 80 columns, so the lineage always starts on row 6.
    con::write("File lineage:" + std::string(30, ' '));
    con::writeGlyphs(dataPathInColumns(dataPath.str(), kPathColumns));
    con::write("   " + freeSpaceText(pc::freeDiskBytes()));
    con::clrEol();
    con::gotoXY(1, 6);
    for (int k = 0; k < kLineageEntries; ++k) {
        const FileName entry = screenRecord->lineage[k];
        if (isBlank(entry)) break;
        con::writeGlyphs(rightAligned(entry.str(), 8) + " \x1B");
    }
    con::clrEol();
    con::gotoXY(1, 8);
    con::write("Commands:");
    con::gotoXY(1, 9);
    con::write("   R : Read file           P : Read Parent         W : Write file");
    con::gotoXY(1, 10);
    con::write("   I : INFO Screen         V : VIEW Screen         Q : Exit to DOS");
}

void clearPromptRow() {
    con::gotoXY(kPromptColumn, kPromptRow);
    con::clrEol();
}

// Shows a message on the prompt row for three seconds.
void showTimedMessage(const std::string& message) { chrome::showTimedMessage(kPromptColumn, kPromptRow, message); }

std::string promptForName(const char* prompt) {
    con::gotoXY(kPromptColumn, kPromptRow);
    con::write(prompt);
    return typedDataFileName(con::readLine());
}

// Reads `name`; on success the VIEW screen shows the picture next.
void readAndShow(const std::string& name) {
    std::uint16_t result = 0;
    if (fitsDataFileName(name)) {
        readDataFile(name, result);
    } else {
        result = 2;  // DOS "file not found": no file has that name
        beep();
    }
    if (result == 0) {
        clearPromptRow();
        screenState = kViewScreen;
        return;
    }
    // readDataFile has sounded the beep.
    if (result == kDataFileDamaged)
        showTimedMessage(" File " + name + " is damaged.");
    else if (result == kDataFileTooLarge)
        showTimedMessage(" File " + name + " does not fit in memory.");
    else
        showTimedMessage(" File " + name + " not found.");
}

void writeFile() {
    std::string name = promptForName("Enter new filename ");
    bool written = false;
    if (name.empty()) {
        name = screenRecord->lineage[0].str();
        written = writeDataFileUnderCurrentName();
    } else if (fitsDataFileName(name)) {
        written = writeDataFileChecked(name);
    }
    if (written) {
        clearPromptRow();
        return;
    }
    beep();
    showTimedMessage(" File " + name + " could not be written.");
}

// P: the parent's name comes from the file's lineage and is read only when
// it is a name DOS could hold; otherwise it fails as a missing file does.
void readParent() {
    const FileName parent = screenRecord->lineage[1];
    if (isDosFileName(parent)) {
        readAndShow(parent.str());
        return;
    }
    beep();
    showTimedMessage(" File " + parent.str() + " not found.");
}

void showHeldPicture() {
    if (pictureValid)
        screenState = kViewScreen;
    else
        beep();
}

// One key of the FILE screen and its command. The screen reads plain
// characters: the 0 of an extended key is ignored and its scan code is then
// taken as a character, so Insert (52h) is R, Down (50h) P, PgUp (49h) I and
// PgDn (51h) Q.
struct FileKey {
    std::uint8_t key;  // the character, upper case
    void (*command)();
    const char* label;  // a word or two for the web page's on-screen key
};

constexpr FileKey kFileKeys[] = {
    {'R', [] { readAndShow(promptForName("Enter name of file to read ")); }, "read"},
    {'P', readParent, "parent"},
    {'W', writeFile, "write"},
    {'V', showHeldPicture, "picture"},
    {'I', [] { screenState = kInfoScreen; }, "settings"},
    {'Q', [] { screenState = kQuit; }, "quit"},
};

// A second row for a key would never run.
constexpr bool eachKeyOnce() {
    for (const FileKey& a : kFileKeys)
        for (const FileKey& b : kFileKeys)
            if (&a != &b && a.key == b.key) return false;
    return true;
}
static_assert(eachKeyOnce(), "two rows of the FILE screen's key table have the same key");

// Runs the command of `key`, if the table has one; every other key is ignored.
void runFileKey(std::uint8_t key) {
    for (const FileKey& row : kFileKeys) {
        if (row.key == key) {
            row.command();
            return;
        }
    }
}

}  // namespace

void runFileScreen() {
    setVideoMode(0);
    // The text-mode set shows the cursor, also after the INFO screen hid it:
    // names are typed here.
    pc::setTextCursorHidden(false);
    con::window(1, 1, pc::kTextColumns, pc::kTextRows);
    drawListing();
    while (screenState == kFileScreen) {
        drawHead();
        showPictureNotKept(kPromptColumn, kPromptRow);
        lastKey = pc::readKey();
        runFileKey(upperCase(lastKey));
    }
}

std::vector<ScreenKey> fileScreenKeys() {
    std::vector<ScreenKey> keys;
    for (const FileKey& row : kFileKeys) keys.push_back({row.key, false, row.label});
    return keys;
}
