// The INFO screen run end to end: the whole screen as text, its fields and
// their entries, and the status of a held picture.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/mode_table.h"
#include "tests/support/headless_run.h"
#include "tests/support/view_support.h"

namespace {

using view_e2e::depthAndPathRow;
using view_e2e::dosPath;
using view_e2e::row;
using view_e2e::runQuitting;
using view_e2e::screen;
using view_e2e::snap;

// Drives whole runs of the programs from key scripts and compares what the INFO screen showed with
// text written out here. A test makes a temporary directory, hands a script to runQuitting, and
// reads back the screens which the script's snap commands stored by name, either whole through
// screen() and upperRows() or line by line through row(), which counts from 1. Runs that share a
// directory are linked by temp.vrn: one run keeps its picture there, patchRecord may alter its
// bytes, and the next run starts from it. The directory is made canonical so that symbolic links
// in the temporary path cannot make the expected text differ.
std::string workDirectory(const TempDir& dir) { return dosPath(std::filesystem::canonical(dir.path()).string()); }

// The characters outside ASCII are spelled as hex escapes, three bytes each, so that the expected
// row does not depend on the encoding the compiler assumes for the source. The blank before STATUS
// also ends the escape in front of it.
const char* const kBar =
    "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90 STATUS "
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
    "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97";

// Rows 1 to 14 of the screen with the default settings.
std::vector<std::string> upperRows(const std::string& title, const std::string& directory, bool withPicture) {
    // The position in this list is the row number used by the single-row checks: the video mode
    // line is row 5 and the depth and path line row 6. A picture changes just the last of these
    // rows, which then also gives the data blocks in use, so callers append their own text from
    // row 15 on.
    return {
        title,
        "",
        "                                 INFO Screen",
        "Controls:",
        "    Video Mode = EGA 640X350 16 colors          Compute using integers.",
        depthAndPathRow("  50", directory),
        "",
        "Commands:",
        "    F - FILE Screen.          V - VIEW Screen.         Q - Exit to DOS.",
        "    G - Generate File in frame.               M - Make frame at cursor.",
        "",
        kBar,
        "",
        withPicture ? "Free Memory =616.2K                     1 44K data block(s) used" : "Free Memory =616.2K",
    };
}

// Both programs go through the same script and differ here in their title alone, so one list of
// status rows serves for both.
TEST(InfoScreenEndToEnd, FirstStartWithoutAKeptPictureInBothPrograms) {
    struct Program {
        const char* path;
        const char* title;
    };
    for (const Program p :
         {Program{VORN32_PATH, "VORNAX  - VORN32   Rev 2.3"}, Program{VORN16_PATH, "VORNAX  - VORN16    Rev 2.3"}}) {
        // A directory of its own for each program means that neither can start with something the
        // other left behind.
        TempDir dir;
        // "V" without a picture beeps and leaves the screen as it was.
        const HeadlessRun run = runQuitting(p.path, dir, "snap first\nkey V\nsnap after-v\nkey Q\n");
        std::vector<std::string> rows = upperRows(p.title, workDirectory(dir), false);
        for (const char* r : {"", "Current Screen:                         Video: EGA 640X350 16 colors",
                              "    Center = (-0.3000000000000, 0.0000000000000)        L= 4.0000000000000000",
                              "    Magnification =  1.0000            No Data Loaded", "",
                              "              Type G to generate initial set."}) {
            rows.push_back(r);
        }
        // Both snapshots are compared with the same rows, which is how the test shows that "V"
        // changed nothing on the screen.
        EXPECT_EQ(snap(dir, "first"), screen(rows)) << p.path;
        EXPECT_EQ(snap(dir, "after-v"), screen(rows)) << p.path;
        EXPECT_EQ(countLines(run.log, "beep"), 2) << "one for the missing temp.vrn, one for V\n" << run.log;
        // Quitting with no picture in memory must not write a file, or the next start would find a
        // picture that was never generated.
        EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn")));
    }
}

// The clock option pins the date and time, so the Created and Time Required texts can be compared
// literally. The run is a generation, a switch to INFO and a snapshot before quitting.
TEST(InfoScreenEndToEnd, StatusOfAGeneratedPictureAndTheCursorFrame) {
    TempDir dir;
    const HeadlessRun run =
        runQuitting(VORN32_PATH, dir, "key G\nkey I\nsnap info\nkey Q\n", {"--clock", "1992-03-07T09:05:00.00"});
    std::vector<std::string> rows = upperRows("VORNAX  - VORN32   Rev 2.3", workDirectory(dir), true);
    // The magnification is 4 divided by the frame length: 4 / 4 gives 1.0000 for the picture, and
    // 4 / 0.9257142857142857 gives 4.3210 for the cursor's frame. The data file name is blank
    // because this picture was generated and not loaded.
    for (const char* r : {"", "Current Screen:                         Video: EGA 640X350 16 colors",
                          "    Center = (-0.3000000000000, 0.0000000000000)        L= 4.0000000000000000",
                          "    Magnification =  1.0000             Created : 3/7/92  9:05",
                          "    Computed using integers.            Time Required :  0:00:00",
                          "    Min/Max Depth =    1/  50           Data file :", "",
                          "Cursor :", "    Center = (-0.3000000000000, 0.0000000000000)        L= 0.9257142857142857",
                          "    Magnification =  4.3210"}) {
        rows.push_back(r);
    }
    EXPECT_EQ(snap(dir, "info"), screen(rows));
    // "Q" keeps the picture for the next start.
    EXPECT_TRUE(std::filesystem::exists(dir.file("temp.vrn")));
}

// Writes `bytes` into record 1 of a data file at `offset`.
void patchRecord(const std::string& path, std::size_t offset, const void* bytes, std::size_t count) {
    // Opening for both reading and writing keeps the existing contents; with out alone the file
    // would be cut to nothing. This mode does not create a file either, so a run must have kept
    // its picture first. The stream closes on return, which puts the bytes in place before the
    // next run reads them.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

TEST(InfoScreenEndToEnd, StampsAndFrameOfAKeptPicture) {
    TempDir dir;
    // This run exists to leave a temp.vrn behind. The runs below start with that file, so they
    // need "I" to get to the INFO screen.
    runQuitting(VORN32_PATH, dir, "key G\nkey Q\n");
    // A generation from 23:59:30 on 7 March 1992 to 00:00:10 the next day.
    const unsigned char stamps[12] = {92, 3, 7, 23, 59, 30, 92, 3, 8, 0, 0, 10};
    // Two stamps of six bytes lie side by side from offset 490: year less 1900, month, day, hour,
    // minute and second of the start, then the same for the end at 496.
    patchRecord(dir.file("temp.vrn"), 490, stamps, sizeof stamps);
    runQuitting(VORN32_PATH, dir, "key I\nsnap midnight\nkey X\n");
    // Created comes from the first stamp, so it stays on 7 March at 23:59, while the time required
    // spans midnight: 30 seconds before it and 10 after it make 0:00:40.
    EXPECT_EQ(row(snap(dir, "midnight"), 18), "    Magnification =  1.0000             Created : 3/7/92  23:59");
    EXPECT_EQ(row(snap(dir, "midnight"), 19), "    Computed using integers.            Time Required :  0:00:40");

    // From the last day of a month into the next (29 days in February 2000).
    struct MonthEnd {
        unsigned char stamps[12];
        const char* required;
    };
    // Each case crosses into another month, so the days of the month cannot simply be subtracted.
    // In the second, 22:10:00 on 29 February to 1:15:05 on 1 March is 1:50:00 + 1:15:05 = 3:05:05,
    // which comes out right only if February 2000 has 29 days. The third needs 28 days for 1999:
    // one hour before midnight and half an hour after it.
    const MonthEnd monthEnds[] = {
        {{92, 1, 31, 23, 59, 30, 92, 2, 1, 0, 0, 10}, "0:00:40"},
        {{100, 2, 29, 22, 10, 0, 100, 3, 1, 1, 15, 5}, "3:05:05"},
        {{99, 2, 28, 23, 0, 0, 99, 3, 1, 0, 30, 0}, "1:30:00"},
    };
    for (const MonthEnd& m : monthEnds) {
        patchRecord(dir.file("temp.vrn"), 490, m.stamps, sizeof m.stamps);
        runQuitting(VORN32_PATH, dir, "key I\nsnap month\nkey X\n");
        EXPECT_EQ(row(snap(dir, "month"), 19),
                  std::string("    Computed using integers.            Time Required :  ") + m.required);
    }

    // A file may bring a frame length of 0, which has no magnification.
    const double zero = 0.0;
    // The frame is three doubles from offset 462, two for the center and one for the length, which
    // puts the length at 462 + 16 = 478. Its eight bytes end before the stamps at 490.
    patchRecord(dir.file("temp.vrn"), 478, &zero, sizeof zero);
    runQuitting(VORN32_PATH, dir, "key I\nsnap zero\nkey X\n");
    const std::string zeroScreen = snap(dir, "zero");
    EXPECT_EQ(row(zeroScreen, 17), "    Center = (-0.3000000000000, 0.0000000000000)        L= 0.0000000000000000");
    // The comparison stops after 40 columns because the rest of the row is the Created text, which
    // still holds the stamps of the last month-end case.
    EXPECT_EQ(row(zeroScreen, 18).substr(0, 40), "    Magnification = invalid             ");
    // The cursor's frame is a part of the picture's frame, so its length is 0 as well and row 24
    // has to say the same.
    EXPECT_EQ(row(zeroScreen, 24), "    Magnification = invalid");
}

TEST(InfoScreenEndToEnd, VideoModeCyclesAndComputeModeToggles) {
    TempDir dir;
    std::string script;
    // One press for each mode of the table, with a snapshot after each, so that the last press
    // must bring the start-up mode back.
    for (int i = 1; i <= kVideoModeCount; ++i) script += "key Enter\nsnap mode" + std::to_string(i) + "\n";
    // Left and Right both switch to the other column of the row.
    script += "key Left\nkey Enter\nsnap reals\nkey Right\nkey Right\nkey Enter\nsnap integers\n";
    // "Left" returns from the compute column to Video Mode, and one more "Enter" there steps from
    // mode 4 to mode 5, the CGA mode expected at the end. This shows that the toggles left the
    // mode alone.
    script += "key Left\nkey Enter\nsnap video\nkey Q\n";
    runQuitting(VORN32_PATH, dir, script);

    // Every mode of the table in its order, from the start-up mode 4 round to it again.
    int mode = 4;
    for (int i = 1; i <= kVideoModeCount; ++i) {
        // Modes are numbered from 1, so the remainder is taken before adding 1: the last mode
        // gives 0 + 1 and wraps to the first, and mode 4 gives 5.
        mode = mode % kVideoModeCount + 1;
        // The table's name brings its own trailing blanks up to the column width, which is why the
        // same six blanks follow it for names of different lengths.
        EXPECT_EQ(row(snap(dir, "mode" + std::to_string(i)), 5),
                  "    Video Mode = " + std::string(findVideoMode(mode)->name) + "      Compute using integers.")
            << "after " << i << " presses";
    }
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(row(snap(dir, "reals"), 5), "    Video Mode = EGA 640X350 16 colors          Compute using reals.");
    EXPECT_EQ(row(snap(dir, "integers"), 5), "    Video Mode = EGA 640X350 16 colors          Compute using integers.");
    EXPECT_EQ(row(snap(dir, "video"), 5), "    Video Mode = CGA 320X200 4 colors           Compute using integers.");
}

TEST(InfoScreenEndToEnd, MaximumDepthEntriesAreClampedAndBlankLinesWait) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The depth is held to 1 to 8191 and shown right-aligned in four columns. The first word
    // counts and must be a number as a whole: "250 abc" gives 250, but "12x" falls to the minimum
    // like "abc". 70000 must give 8191 and not 4464, which is what a 16-bit wrap would leave, and
    // the 20-digit entry is beyond 64 bits.
    const Case cases[] = {
        {"0", "   1"},     {"-5", "   1"},      {"9000", "8191"},
        {"70000", "8191"}, {"250 abc", " 250"}, {"abc", "   1"},
        {"  42", "  42"},  {"+12", "  12"},     {"99999999999999999999", "8191"},
        {"12x", "   1"},   {"-", "   1"},
    };
    TempDir dir;
    // Up goes from Video Mode to Maximum Depth.
    std::string script = "key Up\n";
    int n = 0;
    // The field stays selected after an entry, so each case starts with "Enter" alone. The
    // snapshots are numbered in the order of the table, and the checking loop below counts again
    // from 0 over the same table.
    for (const Case& c : cases) {
        script += "key Enter\ntype " + std::string(c.typed) + "\nkey Enter\nsnap depth" + std::to_string(n++) + "\n";
    }
    // A line of blanks and an empty line make the entry wait for another line.
    script += "key Enter\ntype    \nkey Enter\nkey Enter\nsnap waiting\ntype 77\nkey Enter\nsnap last\n";
    // Down from Video Mode also reaches Maximum Depth; the depth is the one generated with.
    script += "key Down\nkey Down\nkey Enter\ntype 30\nkey Enter\nkey G\nkey I\nsnap generated\nkey Q\n";
    runQuitting(VORN32_PATH, dir, script);

    const std::string directory = workDirectory(dir);
    n = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(row(snap(dir, "depth" + std::to_string(n++)), 6), depthAndPathRow(c.shown, directory))
            << "typed \"" << c.typed << "\"";
    }
    EXPECT_EQ(row(snap(dir, "last"), 6), depthAndPathRow("  77", directory));
    EXPECT_EQ(row(snap(dir, "generated"), 6), depthAndPathRow("  30", directory));
    // The depth is checked in the status part too, since row 6 shows the setting and row 20 the
    // depth the picture was made with. The 29 columns end just before the data file text.
    EXPECT_EQ(row(snap(dir, "generated"), 20).substr(0, 29), "    Min/Max Depth =    1/  30");
}

TEST(InfoScreenEndToEnd, DataPathChangesTheRealCurrentDirectory) {
    TempDir dir;
    // One real subdirectory is enough for the paths that are to be accepted; "nosuch" is
    // deliberately not created.
    std::filesystem::create_directory(dir.file("Sub"));
    const std::string directory = workDirectory(dir);
    const std::string sub = directory + "\\Sub";
    // Right then Down reach the Data Path.
    std::string script = "key Right\nkey Down\n";
    // The order of the entries matters. "Sub" comes first so that a refused entry leaves a path
    // different from the start-up directory, and the full path has to lead back before "c:Sub",
    // because that is taken relative to the current directory and Sub contains no Sub.
    script += "key Enter\ntype Sub\nkey Enter\nsnap sub\n";
    script += "key Enter\ntype nosuch\nkey Enter\nsnap refused\n";
    script += "key Enter\ntype c:\nkey Enter\nsnap drive\n";
    script += "key Enter\ntype A:\\\nkey Enter\nsnap other-drive\n";
    script += "key Enter\nkey Enter\nsnap empty\n";
    script += "key Enter\ntype " + directory + "\nkey Enter\nsnap back\n";
    script += "key Enter\ntype c:Sub\nkey Enter\nsnap relative\n";
    // The picture kept on quitting goes to the directory now current.
    script += "key G\nkey Q\n";
    runQuitting(VORN32_PATH, dir, script);

    // After "sub", the four entries that follow must leave the path as it was: a missing
    // directory, a bare drive, another drive and an empty line.
    const struct {
        const char* snapName;
        std::string path;
    } cases[] = {{"sub", sub},   {"refused", sub},    {"drive", sub},   {"other-drive", sub},
                 {"empty", sub}, {"back", directory}, {"relative", sub}};
    for (const auto& c : cases) {
        EXPECT_EQ(row(snap(dir, c.snapName), 6), depthAndPathRow("  50", c.path)) << c.snapName;
    }
    // Where the kept file lands proves that the directory of the process changed and not merely
    // the text on the screen.
    EXPECT_TRUE(std::filesystem::exists(dir.file("Sub/temp.vrn")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn")));
}

TEST(InfoScreenEndToEnd, ALongDataPathShowsItsEndAndKeepsTheLayout) {
    TempDir dir;
    // The field takes 19 characters, dots included. "...\of the set" needs 14, and with
    // "\pictures" in front it would need 23, so that name is dropped whole. The long name has no
    // backslash to cut at, so its last 16 characters follow the dots.
    std::filesystem::create_directories(dir.file("pictures/of the set"));
    std::filesystem::create_directories(dir.file("a-directory-name-of-thirty-chars"));
    runQuitting(VORN32_PATH, dir,
                "key Right\nkey Down\nkey Enter\ntype pictures\\of the set\nkey Enter\nsnap names\n"
                "key Enter\ntype ..\\..\\a-directory-name-of-thirty-chars\nkey Enter\nsnap long-name\nkey Q\n");
    const std::string names = snap(dir, "names");
    // Cut at a backslash, so that the last names are whole.
    EXPECT_EQ(row(names, 6), "    Maximum Depth =   50                        Data Path : ...\\of the set");
    // A path that ran past its field would push text into the rows below, so the next two rows are
    // checked as well.
    EXPECT_EQ(row(names, 7), "");
    EXPECT_EQ(row(names, 8), "Commands:");
    // A last name longer than the field shows its end.
    EXPECT_EQ(row(snap(dir, "long-name"), 6),
              "    Maximum Depth =   50                        Data Path : ...-of-thirty-chars");
}

TEST(InfoScreenEndToEnd, AbortedMagnifyLeavesTheLoadHint) {
    TempDir dir;
    // The generation at the cursor's frame stops at its first poll; the next
    // key leaves the VIEW screen for INFO.
    runQuitting(VORN32_PATH, dir, "key M\nkey Esc now\nkey Space\nsnap aborted\nkey Q\n");
    const std::string aborted = snap(dir, "aborted");
    // The status shows the frame that was asked for, with the cursor's length of
    // 0.9257142857142857 in place of 4, although no picture was completed for it.
    EXPECT_EQ(row(aborted, 17), "    Center = (-0.3000000000000, 0.0000000000000)        L= 0.9257142857142857");
    EXPECT_EQ(row(aborted, 18), "    Magnification =  4.3210            No Data Loaded");
    EXPECT_EQ(row(aborted, 19), "");
    EXPECT_EQ(row(aborted, 20), "                  Type F to load a new file.");
    EXPECT_EQ(row(aborted, 21), "");
    // The aborted generation leaves nothing to keep, so "Q" writes no file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn")));
}

}  // namespace

namespace {

using view_e2e::picture;

TEST(InfoScreenEndToEnd, DatesAfter1999ShowTheYearsLastTwoDigits) {
    struct Case {
        const char* clock;
        unsigned char yearByte;
        const char* row18;
    };
    // The year byte counts from 1900, so 2026 is stored as 126 and 2000 as 100. The screen shows
    // the remainder by 100 in two digits, 26 and 00, where printing the byte itself would give 126
    // and 100.
    const Case cases[] = {
        {"2026-12-24T09:05:00.00", 126, "    Magnification =  1.0000             Created : 12/24/26  9:05"},
        {"2000-01-02T03:04:05.06", 100, "    Magnification =  1.0000             Created : 1/2/00  3:04"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        runQuitting(VORN32_PATH, dir, "key G\nkey I\nsnap info\nkey Q\n", {"--clock", c.clock});
        EXPECT_EQ(row(snap(dir, "info"), 18), c.row18);
        // The stamp keeps the year byte as it was.
        const std::vector<unsigned char> kept = readBinaryFile(dir.file("temp.vrn"));
        // The size check ends the test before the two reads if the file is too short. Offset 490
        // is the year of the start stamp and 496 that of the end stamp.
        ASSERT_GT(kept.size(), 496u);
        EXPECT_EQ(kept[490], c.yearByte);
        EXPECT_EQ(kept[496], c.yearByte);
    }
}

// A kept picture whose frame is finite but huge: the status rows keep their
// places, and a magnify to a frame that is not finite is refused with one
// beep while the picture stays, from the VIEW screen and on entering it.
TEST(InfoScreenEndToEnd, AHugeFrameKeepsTheStatusRowsAndCannotBeMagnified) {
    TempDir dir;
    runQuitting(VORN32_PATH, dir, "key G\nkey Q\n", {"--clock", "1992-03-07T09:05:00.00"});
    const double frame[3] = {-1.7e308, 1.5e308, 1e308};  // (2h + 1) x 1e308 overflows
    // All three doubles of the frame are replaced, 24 bytes from 462 to 485, so the stamps from
    // 490 on keep the date given by the clock.
    patchRecord(dir.file("temp.vrn"), 462, frame, sizeof frame);

    // The program starts on the picture it finds, so the first "M" is pressed on the VIEW screen
    // and the second on INFO, from where it enters VIEW. Each has to beep once, which makes the
    // two beeps counted below.
    const HeadlessRun run = runQuitting(
        VORN32_PATH, dir,
        "snap before\nkey M\nsnap after-m\nkey I\nsnap info\nkey M\nsnap after-entry\nkey I\nsnap again\nkey X\n");
    EXPECT_EQ(countLines(run.log, "beep"), 2) << run.log;
    // Without this check, two empty pictures would compare as equal and the refusals would seem to
    // have kept something.
    ASSERT_FALSE(picture(dir, "before").empty());
    EXPECT_EQ(picture(dir, "after-m"), picture(dir, "before"));
    EXPECT_EQ(picture(dir, "after-entry"), picture(dir, "before"));

    std::vector<std::string> rows = upperRows("VORNAX  - VORN32   Rev 2.3", workDirectory(dir), true);
    // The numbers switch to exponents to stay within their columns. 4 / 1e308 rounds to 0.0000,
    // and the cursor's length becomes infinite because the product overflows before any division
    // can bring it back into range. The data file reads "temp" as this picture came from temp.vrn.
    for (const char* r : {"", "Current Screen:                         Video: EGA 640X350 16 colors",
                          "    Center = (-1.70000000e+308,1.500000000e+308)        L=1.000000000000e+308",
                          "    Magnification =  0.0000             Created : 3/7/92  9:05",
                          "    Computed using integers.            Time Required :  0:00:00",
                          "    Min/Max Depth =    1/  50           Data file : temp", "",
                          "Cursor :", "    Center = (-1.70000000e+308,1.500000000e+308)        L=                inf",
                          "    Magnification =  0.0000"}) {
        rows.push_back(r);
    }
    EXPECT_EQ(snap(dir, "info"), screen(rows));
    EXPECT_EQ(snap(dir, "again"), screen(rows));  // the frame did not change
}

}  // namespace
