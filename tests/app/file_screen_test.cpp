// The FILE screen: its listing and head, and the R, P, W, V, I, Q commands
// with the keys and the lines a user types.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/file_screen.h"
#include "core/data_path.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "files/data_file.h"
#include "files/file_screen_rows.h"
#include "pc/adapter.h"
#include "pc/cp437.h"
#include "pc/pc.h"
#include "tests/support/files_support.h"

namespace {

namespace fs = std::filesystem;

using Key = FakeBackend::Key;

class FileScreenTest : public FilesTest {
protected:
    // Runs the screen with these keys; the screen must not ask for more.
    void run(std::vector<Key> keys) {
        keyboard().type(std::move(keys));
        keyboard().beeps = 0;
        screenState = kFileScreen;
        runFileScreen();
        EXPECT_FALSE(keyboard().ranOutOfKeys) << "the screen waited for keys the test did not give";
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

    // Built from a std::string first: GCC's -Wrestrict misreads "literal" + temporary.
    EXPECT_EQ(textRow(14),
              std::string("\xC9") + std::string(34, '\xCD') + " FILES " + std::string(36, '\xCD') + "\xBB ");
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
    const std::string path = dataPathInColumns(dataPath.str(), 17);
    const std::string row5 = textRow(5);
    EXPECT_EQ(row5.substr(0, 46 + path.size()), "File lineage:" + std::string(30, ' ') + path + "   ");
    // The free space: 4 columns, a unit letter and " bytes free".
    EXPECT_EQ(row5.substr(46 + path.size() + 4, 13).substr(2), " bytes free") << row5;
    EXPECT_EQ(textRow(6), padded("     BAR \x1B"
                                 "LONGNAME \x1B"));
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

    ASSERT_EQ(waits().rowTwelve.size(), 1u);
    EXPECT_EQ(waits().rowTwelve[0], padded("     File RO could not be written."));
    EXPECT_EQ(waits().millis[0], 3000u);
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
        FakeBackend& k = keyboard();
        waits().rowTwelve.clear();
        waits().millis.clear();
        run(keys({c.keys, key('Q')}));
        ASSERT_EQ(waits().rowTwelve.size(), 1u) << c.message;
        EXPECT_EQ(waits().rowTwelve[0], padded(c.message));
        EXPECT_EQ(waits().millis[0], 3000u);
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
        "A*",     "A?",      "A:B",     "A|B",      "A>B",
    };
    for (const std::string& name : crafted) {
        const std::set<std::string> before = treeBelow("..");
        FakeBackend& k = keyboard();
        // How the console shows a line feed is its own matter.
        const bool oneRow = name.find('\n') == std::string::npos;

        // W with an empty line under entry 0.
        screenRecord->lineage[0].assign(name);
        waits().rowTwelve.clear();
        run(keys({key('W'), typed(""), key('Q')}));
        ASSERT_EQ(waits().rowTwelve.size(), 1u) << name;
        if (oneRow) {
            EXPECT_EQ(waits().rowTwelve[0], padded("     File " + name + " could not be written."));
        }
        EXPECT_EQ(k.beeps, 1) << name;
        EXPECT_EQ(treeBelow(".."), before) << name;
        EXPECT_EQ(screenRecord->lineage[0].str(), name);

        // P under entry 1: the file it points at is never read.
        screenRecord->lineage[1].assign(name);
        const ProgramState held = captureState();
        waits().rowTwelve.clear();
        run(keys({key('P'), key('Q')}));
        ASSERT_EQ(waits().rowTwelve.size(), 1u) << name;
        if (oneRow) {
            EXPECT_EQ(waits().rowTwelve[0], padded("     File " + name + " not found."));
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
        EXPECT_TRUE(fs::exists(pc::hostNameOfPcName(name) + ".vrn")) << name;  // the host's UTF-8
    }
}

TEST_F(FileScreenTest, ExtendedKeysActThroughTheirScanCodes) {
    keepPicture("A");
    keepPicture("B", {"A"});
    // Cursor keys, Home, End, Delete and F1 to F10 do nothing.
    std::vector<Key> ignored;
    for (std::uint8_t scan : {0x48, 0x4B, 0x4D, 0x47, 0x4F, 0x53}) ignored.push_back({0, scan});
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

// A crowded directory: the listing keeps to rows 16 to 25 and the head stays.
TEST_F(FileScreenTest, ACrowdedListingKeepsToItsRowsAndSaysHowManyMore) {
    struct Case {
        int files;
        int namesOnRow25;
        const char* note;  // after the names of row 25
    };
    const Case cases[] = {{80, 8, ""}, {81, 6, "... and 3 more"}, {2000, 6, "... and 1922 more"}};
    int made = 0;
    for (const Case& c : cases) {
        // Made from the last name down, so that only sorting lists them in order.
        for (int n = c.files - 1; n >= made; --n) {
            char name[24];
            std::snprintf(name, sizeof name, "F%04d.vrn", n);
            std::ofstream(name).put('x');
        }
        made = c.files;
        run(key('Q'));
        EXPECT_EQ(textRow(1), padded("VORNAX  - VORN32   Rev 2.3")) << c.files;
        EXPECT_EQ(textRow(3), padded(std::string(33, ' ') + "FILE Screen")) << c.files;
        EXPECT_EQ(textRow(8), padded("Commands:")) << c.files;
        EXPECT_EQ(textRow(10), padded("   I : INFO Screen         V : VIEW Screen         Q : Exit to DOS"));
        EXPECT_EQ(textRow(14).substr(0, 1), "\xC9") << c.files;
        EXPECT_EQ(textRow(15), std::string(80, ' ')) << c.files;
        int next = 0;
        for (int row = 16; row <= 25; ++row) {
            const int names = row < 25 ? 8 : c.namesOnRow25;
            std::string expected;
            for (int k = 0; k < names; ++k, ++next) {
                char field[24];
                std::snprintf(field, sizeof field, "   F%04d  ", next);
                expected += field;
            }
            if (row == 25) expected += c.note;
            EXPECT_EQ(textRow(row), padded(expected)) << c.files << " files, row " << row;
            EXPECT_EQ(attributeAt(1, row), 0x0B);
        }
    }
}

// Row 5 keeps to its 80 columns; bytes of a lineage are shown, never obeyed.
TEST_F(FileScreenTest, ALongPathIsCutAndControlBytesInTheLineageAreShown) {
    dataPath.assign("C:\\PICTURES\\MANDEL\\DEEP\\ZOOMS");
    for (FileName& entry : screenRecord->lineage) setBlank(entry);
    const std::string hostile("\x0A\x0D\x08\x1B\x07Z\x00Z", 8);
    screenRecord->lineage[0].assign(hostile);
    screenRecord->lineage[1].assign("OLD");
    run(keys({key('P'), key('Q')}));  // the failure message shows the name "OLD" (entry 1)

    const std::string row5 = textRow(5);
    const std::string start = "File lineage:" + std::string(30, ' ') + "...\\DEEP\\ZOOMS   ";
    EXPECT_EQ(row5.substr(0, start.size()), start);
    EXPECT_EQ(row5.substr(start.size() + 6, 11), " bytes free") << row5;
    EXPECT_EQ(row5.substr(start.size() + 17), std::string(80 - start.size() - 17, ' '));
    EXPECT_EQ(textRow(6), padded(hostile + " \x1B"
                                           "     OLD \x1B"));
    EXPECT_EQ(textRow(7), std::string(80, ' '));
    EXPECT_EQ(textRow(8), padded("Commands:"));
}

TEST(FileScreenFreeSpace, TheLargestUnitNeededKeepsItInFourColumns) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    constexpr std::uint64_t K = 1024, M = K * K, G = M * K, T = G * K;
    const Case cases[] = {
        {0, "   0 K bytes free"},
        {1023, "   0 K bytes free"},
        {9999 * K + 1023, "9999 K bytes free"},
        {10000 * K, "   9 M bytes free"},
        {9999 * M, "9999 M bytes free"},
        {81218628 * K, "  77 G bytes free"},
        {10000 * G, "   9 T bytes free"},
        {9999 * T, "9999 T bytes free"},
        {10000 * T, "   9 P bytes free"},
        {~std::uint64_t{0}, "  15 E bytes free"},
    };
    for (const Case& c : cases) EXPECT_EQ(freeSpaceText(c.bytes), c.text) << c.bytes;
}

}  // namespace
