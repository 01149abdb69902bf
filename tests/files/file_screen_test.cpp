// The FILE screen: its listing and head, and the R, P, W, V, I, Q commands
// with the keys and the lines a user types.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "files/data_file.h"
#include "files/file_screen.h"
#include "shell/globals.h"
#include "shell/platform/adapter.h"
#include "shell/platform/pc.h"
#include "tests/files/files_support.h"

namespace {

namespace fs = std::filesystem;

using Key = FilesBackend::Key;

class FileScreenTest : public FilesTest {
protected:
    // Runs the screen with these keys; the screen must not ask for more.
    void run(std::vector<Key> keys) {
        keyboard().keys = std::move(keys);
        keyboard().nextKey = 0;
        keyboard().ranOut = false;
        keyboard().beeps = 0;
        screenState = kFileScreen;
        runFileScreen();
        EXPECT_FALSE(keyboard().ranOut) << "the screen waited for keys the test did not give";
    }
    // A picture kept as NAME.vrn with the lineage NAME, ancestors...
    void keepPicture(const std::string& name, std::vector<std::string> ancestors = {}) {
        storeTestPicture(4, 20, 30, static_cast<std::uint32_t>(name.size()));
        for (FileName& entry : screenRecord->lineage) setBlank(entry);
        for (std::size_t k = 0; k < ancestors.size(); ++k) screenRecord->lineage[k].assign(ancestors[k]);
        ASSERT_TRUE(writeDataFileChecked(name));
    }
    static std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
};

std::vector<Key> keys(std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
std::vector<Key> key(char c) { return {{static_cast<std::uint8_t>(c), 0}}; }
std::vector<Key> extended(std::uint8_t scanCode) { return {{0, scanCode}}; }

TEST_F(FileScreenTest, TheListingShowsEveryDataFileOnceInLightCyan) {
    std::ofstream("A.vrn").put('x');
    std::ofstream("LONGNAME.VRN").put('x');
    std::ofstream("b.Vrn").put('x');
    std::ofstream("notes.txt").put('x');
    fs::create_directory("X.VRN");
    run(key('Q'));

    EXPECT_EQ(textRow(14), "\xC9" + std::string(34, '\xCD') + " FILES " + std::string(36, '\xCD') + "\xBB ");
    EXPECT_EQ(textRow(15), std::string(80, ' '));
    const std::string row = textRow(16);
    std::multiset<std::string> fields;
    for (int k = 0; k < 4; ++k) fields.insert(row.substr(static_cast<std::size_t>(k) * 10, 10));
    EXPECT_EQ(fields, (std::multiset<std::string>{"       A  ", "LONGNAME  ", "       B  ", "       X  "}));
    EXPECT_EQ(row.substr(40), std::string(40, ' '));
    EXPECT_EQ(attributeAt(1, 14), 0x0B);
    EXPECT_EQ(attributeAt(10, 16), 0x0B);
    EXPECT_EQ(attributeAt(1, 1), 0x0A);
    EXPECT_EQ(attributeAt(1, 9), 0x0A);
    EXPECT_EQ(screenState, kQuit);
    EXPECT_EQ(lastKey, 'Q');
}

TEST_F(FileScreenTest, TheHeadShowsTitleLineagePathAndFreeSpace) {
    for (FileName& entry : screenRecord->lineage) setBlank(entry);
    screenRecord->lineage[0].assign("BAR");
    screenRecord->lineage[1].assign("LONGNAME");
    run(key('q'));

    EXPECT_EQ(textRow(1), padded("VORNAX  - VORN32   Rev 2.3"));
    EXPECT_EQ(textRow(2), std::string(80, ' '));
    EXPECT_EQ(textRow(3), padded(std::string(33, ' ') + "FILE Screen"));
    const std::string pathRow = "File lineage:" + std::string(30, ' ') + dataPath.str() + "   ";
    const std::string row5 = textRow(5) + textRow(6) + textRow(7);
    ASSERT_EQ(row5.substr(0, pathRow.size()), pathRow);
    const std::size_t free = row5.find(" K bytes free");
    ASSERT_NE(free, std::string::npos);
    EXPECT_GE(free - pathRow.size(), 4u);  // the kilobytes, right-aligned in at least 4 columns
    // The lineage follows on the next row of the flow.
    const int lineageRow = 6 + static_cast<int>(free + 13) / 80;
    EXPECT_EQ(textRow(lineageRow), padded("     BAR \x1B" "LONGNAME \x1B"));
    EXPECT_EQ(textRow(8), padded("Commands:"));
    EXPECT_EQ(textRow(9), padded("   R : Read file           P : Read Parent         W : Write file"));
    EXPECT_EQ(textRow(10), padded("   I : INFO Screen         V : VIEW Screen         Q : Exit to DOS"));
}

TEST_F(FileScreenTest, WriteUnderANewNameShiftsTheLineageAndRedrawsTheHead) {
    keepPicture("FOO", {"OLD"});
    ASSERT_EQ(lineageText(), "FOO,OLD");
    run(keys({key('w'), typed("BAR"), key('Q')}));

    EXPECT_EQ(lineageText(), "BAR,FOO,OLD");
    EXPECT_TRUE(fs::exists("BAR.vrn"));
    // A long data path moves the lineage down a row.
    const std::string head = textRow(6) + textRow(7);
    EXPECT_NE(head.find("     BAR \x1B     FOO \x1B     OLD \x1B"), std::string::npos) << head;
    EXPECT_EQ(textRow(12), std::string(80, ' '));
    EXPECT_EQ(keyboard().beeps, 0);
}

TEST_F(FileScreenTest, WriteWithAnEmptyLineWritesUnderEntryZeroAgain) {
    keepPicture("FOO", {"OLD"});
    centerX = 0.5;  // a change that only the new write can store
    run(keys({key('W'), typed(""), key('Q')}));

    EXPECT_EQ(lineageText(), "FOO,OLD");
    std::uint16_t result = 1;
    centerX = 0.0;
    readDataFile("FOO", result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(centerX, 0.5);
    EXPECT_EQ(fs::directory_iterator(".")->path().filename(), "FOO.vrn");
}

TEST_F(FileScreenTest, AFailedWriteIsShownOnRowTwelveForThreeSeconds) {
    keepPicture("RO");
    const std::vector<unsigned char> old = fileBytes("RO.vrn");
    ASSERT_EQ(chmod("RO.vrn", 0444), 0);
    storeTestPicture(4, 20, 5, 77);
    run(keys({key('W'), typed("RO"), key('Q')}));

    ASSERT_EQ(keyboard().rowTwelveDuringWaits.size(), 1u);
    EXPECT_EQ(keyboard().rowTwelveDuringWaits[0], padded("     File RO could not be written."));
    EXPECT_EQ(keyboard().waitMillis[0], 3000u);
    EXPECT_EQ(keyboard().beeps, 1);
    EXPECT_EQ(textRow(12), std::string(80, ' '));
    EXPECT_EQ(fileBytes("RO.vrn"), old);
}

TEST_F(FileScreenTest, ReadByNameGoesToTheViewScreen) {
    keepPicture("ABCDEFGH");
    storeTestPicture(4, 3);
    pictureValid = false;
    run(keys({key('r'), typed("abcdefghij")}));  // the first 8 characters; the disk ignores case

    EXPECT_EQ(screenState, kViewScreen);
    EXPECT_TRUE(pictureValid);
    EXPECT_EQ(lineageText(), "ABCDEFGH");
    EXPECT_EQ(textRow(12), std::string(80, ' '));
    EXPECT_EQ(keyboard().beeps, 0);
}

TEST_F(FileScreenTest, AFailedReadShowsItsMessageForThreeSecondsAndChangesNothing) {
    keepPicture("HELD");
    std::ofstream("BAD.vrn") << "not a picture";
    const ProgramState before = captureState();
    struct Case {
        std::vector<Key> keys;
        const char* message;
    };
    const Case cases[] = {
        {keys({key('R'), typed("NOPE")}), "     File NOPE not found."},
        {keys({key('R'), typed("")}), "     File  not found."},
        {keys({key('R'), typed("BAD")}), "     File BAD is damaged."},
        {key('P'), "     File          not found."},  // entry 1 is blank
    };
    for (const Case& c : cases) {
        FilesBackend& k = keyboard();
        k.rowTwelveDuringWaits.clear();
        k.waitMillis.clear();
        run(keys({c.keys, key('Q')}));
        ASSERT_EQ(k.rowTwelveDuringWaits.size(), 1u) << c.message;
        EXPECT_EQ(k.rowTwelveDuringWaits[0], padded(c.message));
        EXPECT_EQ(k.waitMillis[0], 3000u);
        EXPECT_EQ(k.beeps, 1) << c.message;
        EXPECT_EQ(textRow(12), std::string(80, ' ')) << c.message;
        EXPECT_EQ(captureState(), before) << c.message;
        EXPECT_EQ(screenState, kQuit);
    }
}

TEST_F(FileScreenTest, ReadParentReadsEntryOne) {
    keepPicture("A");
    keepPicture("B", {"A"});
    ASSERT_EQ(lineageText(), "B,A");
    run(key('p'));
    EXPECT_EQ(screenState, kViewScreen);
    EXPECT_EQ(lineageText(), "A");
}

// Every file and directory below `root`, for "nothing on the host was touched".
std::set<std::string> treeBelow(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) names.insert(entry.path().string());
    return names;
}

// Lineage names come from files, which travel: W with an empty line and P
// use them as file names only when DOS could hold them. The data directory
// is a subdirectory here, so that a name reaching out of it lands in the
// test's own directory.
TEST_F(FileScreenTest, LineageNamesThatAreNoDosNamesTouchNoFile) {
    fs::create_directories("data/sub");
    fs::current_path("data");
    keepPicture("PAR");
    fs::copy_file("PAR.vrn", "../PAR.vrn");
    fs::copy_file("PAR.vrn", "sub/PAR.vrn");
    fs::remove("PAR.vrn");
    const std::string crafted[] = {
        "../PAR", "sub/PAR", "..\\PAR", "/tmp/PAR", "C:PAR", std::string("A\0B", 3), "A\nB", "A\x01", "A.B", "A B",
        "A*", "A?", "A:B", "A|B", "A>B",
    };
    for (const std::string& name : crafted) {
        const std::set<std::string> before = treeBelow("..");
        FilesBackend& k = keyboard();
        // How the console shows a line feed is its own matter.
        const bool oneRow = name.find('\n') == std::string::npos;

        // W with an empty line under entry 0.
        screenRecord->lineage[0].assign(name);
        k.rowTwelveDuringWaits.clear();
        run(keys({key('W'), typed(""), key('Q')}));
        ASSERT_EQ(k.rowTwelveDuringWaits.size(), 1u) << name;
        if (oneRow) {
            EXPECT_EQ(k.rowTwelveDuringWaits[0], padded("     File " + name + " could not be written."));
        }
        EXPECT_EQ(k.beeps, 1) << name;
        EXPECT_EQ(treeBelow(".."), before) << name;
        EXPECT_EQ(screenRecord->lineage[0].str(), name);

        // P under entry 1: the file it points at is never read.
        screenRecord->lineage[1].assign(name);
        const ProgramState held = captureState();
        k.rowTwelveDuringWaits.clear();
        run(keys({key('P'), key('Q')}));
        ASSERT_EQ(k.rowTwelveDuringWaits.size(), 1u) << name;
        if (oneRow) {
            EXPECT_EQ(k.rowTwelveDuringWaits[0], padded("     File " + name + " not found."));
        }
        EXPECT_EQ(k.beeps, 1) << name;
        EXPECT_EQ(captureState(), held) << name;
        EXPECT_EQ(screenState, kQuit) << name;
    }
    // Names of the DOS set, up to 8 characters, are used as they are.
    for (const std::string name : {"P-1_(x)", "A~#$%&'@", "\x80\xE1"}) {
        screenRecord->lineage[0].assign(name);
        run(keys({key('W'), typed(""), key('Q')}));
        EXPECT_EQ(keyboard().beeps, 0) << name;
        EXPECT_TRUE(fs::exists(name + ".vrn")) << name;
    }
}

TEST_F(FileScreenTest, ExtendedKeysActThroughTheirScanCodes) {
    keepPicture("A");
    keepPicture("B", {"A"});
    // Cursor keys, Home, End, Delete and F1 to F10 do nothing.
    std::vector<Key> ignored;
    for (std::uint8_t scan : {0x48, 0x4B, 0x4D, 0x47, 0x4F, 0x53})
        ignored.push_back({0, scan});
    for (std::uint8_t scan = 0x3B; scan <= 0x44; ++scan) ignored.push_back({0, scan});
    run(keys({ignored, extended(0x49)}));  // PgUp: INFO
    EXPECT_EQ(screenState, kInfoScreen);
    EXPECT_EQ(keyboard().beeps, 0);
    EXPECT_EQ(textRow(12), std::string(80, ' '));

    run(extended(0x51));  // PgDn: quit
    EXPECT_EQ(screenState, kQuit);
    EXPECT_EQ(lastKey, 0x51);

    run(keys({extended(0x52), typed("B")}));  // Insert: read a file by name
    EXPECT_EQ(screenState, kViewScreen);
    EXPECT_EQ(lineageText(), "B,A");

    run(extended(0x50));  // Down: read the parent
    EXPECT_EQ(screenState, kViewScreen);
    EXPECT_EQ(lineageText(), "A");
}

// The INFO screen hides the text cursor; a name is typed here with it shown.
TEST_F(FileScreenTest, TheTextCursorIsShownAlsoAfterTheInfoScreenHidIt) {
    pc::setTextCursorHidden(true);
    run(key('Q'));
    EXPECT_FALSE(pc::adapter().cursorHidden);
}

TEST_F(FileScreenTest, ViewNeedsAValidPicture) {
    pictureValid = false;
    run(keys({key('v'), key('i')}));
    EXPECT_EQ(keyboard().beeps, 1);
    EXPECT_EQ(screenState, kInfoScreen);

    pictureValid = true;
    run(key('V'));
    EXPECT_EQ(keyboard().beeps, 0);
    EXPECT_EQ(screenState, kViewScreen);
}

}  // namespace
