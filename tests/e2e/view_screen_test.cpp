// The VIEW screen run end to end: the frame cursor moved and sized with keys
// and the mouse, magnify, the hand-over to INFO without a picture, the help
// screen and the cursor's XOR box over the picture in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/view_support.h"

namespace {

using view_e2e::picture;
using view_e2e::row;
using view_e2e::runQuitting;
using view_e2e::screen;
using view_e2e::snap;

// All frames below are at 640 x 350, the start-up mode.
const std::string kStartFrame = "    Center = (-0.3000000000000, 0.0000000000000)        L= 4.0000000000000000";
const std::string kStartCursorFrame = "    Center = (-0.3000000000000, 0.0000000000000)        L= 0.9257142857142857";

// The "Cursor :" frame of the INFO screen reached with `keys` after "G".
std::string cursorFrameAfter(const std::string& keys, std::string* magnification = nullptr) {
    TempDir dir;
    runQuitting(VORN32_PATH, dir, "key G\n" + keys + "key I\nsnap info\nkey Q\n");
    const std::string info = snap(dir, "info");
    if (magnification != nullptr) *magnification = row(info, 24);
    return row(info, 23);
}

TEST(ViewScreenEndToEnd, CursorKeysMoveAndSizeTheShownCursorOnly) {
    // By 1 with the cursor keys, by 8 with the digits; 5 recentres.
    // Home (scan code 47h, "G") and End (4Fh, "O") are read whole and ignored.
    const std::string keys =
        "key C\nkey Home\nkey End\nkey Right\nkey Right\nkey Right\nkey Left\nkey Down\nkey Down\nkey Up\n"
        "key 6\nkey 2\nkey 8\nkey 4\nkey PgUp\nkey PgDn\nkey 9\nkey 3\nkey 1\nkey 7\nkey 0\nkey Esc\nkey Enter\n";
    std::string magnification;
    EXPECT_EQ(cursorFrameAfter(keys, &magnification),
              "    Center = (-0.2875000000000, 0.0062500000000)        L= 0.9257142857142857");
    EXPECT_EQ(magnification, "    Magnification =  4.3210");

    // Half-height 48 with 9.
    EXPECT_EQ(cursorFrameAfter("key C\nkey 9\n"),
              "    Center = (-0.3000000000000, 0.0000000000000)        L= 1.1085714285714285");

    // Hidden, the cursor keys, PgUp, PgDn and the digits change nothing.
    EXPECT_EQ(cursorFrameAfter("key Right\nkey Down\nkey PgUp\nkey PgDn\nkey 6\nkey 3\nkey 9\nkey 5\n"),
              kStartCursorFrame);
    // Shown again after a move, 5 puts it back at the centre with half-height 40.
    EXPECT_EQ(cursorFrameAfter("key C\nkey 6\nkey 9\nkey 9\nkey 5\n"), kStartCursorFrame);
}

TEST(ViewScreenEndToEnd, MouseMovesTheCursorAndADragResizesIt) {
    // 5 -5 cancels and is lost; a button held makes dx + dy a change of size;
    // 200 mickeys between two polls wrap to -56.
    const std::string samples = "key C\nmouse 5 -5\nmouse 10 0\nmouse 0 -4\nmouse 4 3 1\nmouse -2 0 2\nmouse 200 0\n";
    EXPECT_EQ(cursorFrameAfter(samples),
              "    Center = (-0.5875000000000,-0.0250000000000)        L= 1.0400000000000000");
    // While the cursor is hidden the mouse is not read.
    EXPECT_EQ(cursorFrameAfter("mouse 5 0\nmouse 3 3 1\n"), kStartCursorFrame);
}

TEST(ViewScreenEndToEnd, TheCursorIsClampedAtTheEdges) {
    // Past the right edge to lastX - w, past the top to h.
    const std::string toCorner = "key C\nmouse 127 0\nmouse 127 0\nmouse 127 0\nmouse 0 -127\nmouse 0 -127\n";
    EXPECT_EQ(cursorFrameAfter(toCorner),
              "    Center = ( 1.2437500000000,-0.8375000000000)        L= 0.9257142857142857");
    // The largest box: half-height 174, then pulled in from the right and the top.
    EXPECT_EQ(cursorFrameAfter(toCorner + "mouse 127 127 1\nmouse 127 127 1\n"),
              "    Center = (-0.2875000000000, 0.0000000000000)        L= 3.9885714285714284");
    // The smallest box: half-height 1.
    EXPECT_EQ(cursorFrameAfter("key C\nmouse -127 -127 2\n"),
              "    Center = (-0.3000000000000, 0.0000000000000)        L= 0.0342857142857143");
}

TEST(ViewScreenEndToEnd, MagnifyMakesTheCursorFrameTheNextPicture) {
    for (const char* key : {"M", "m"}) {
        TempDir dir;
        runQuitting(VORN32_PATH, dir,
                    "key G\nkey C\nkey 6\nkey 6\nkey 6\nkey 6\nkey 8\nkey 8\nkey 3\nkey " + std::string(key) +
                        "\nkey I\nsnap info\nkey Q\n");
        const std::string info = snap(dir, "info");
        SCOPED_TRACE(key);
        EXPECT_EQ(row(info, 17), "    Center = (-0.1000000000000,-0.1000000000000)        L= 0.7428571428571429");
        EXPECT_EQ(row(info, 18).substr(0, 40), "    Magnification =  5.3846             ");
        // The cursor keeps its place and size over the new frame.
        EXPECT_EQ(row(info, 23), "    Center = (-0.0628571428571,-0.1185714285714)        L= 0.1379591836734694");
        EXPECT_EQ(row(info, 24), "    Magnification = 28.9941");
    }
    // "M" on the INFO screen magnifies the cursor as the VIEW screen left it.
    {
        TempDir dir;
        runQuitting(VORN32_PATH, dir, "key G\nkey C\nkey 6\nkey I\nkey M\nkey I\nsnap info\nkey Q\n");
        const std::string info = snap(dir, "info");
        EXPECT_EQ(row(info, 17), "    Center = (-0.2500000000000, 0.0000000000000)        L= 0.9257142857142857");
        EXPECT_EQ(row(info, 18).substr(0, 40), "    Magnification =  4.3210             ");
    }
    // A hidden cursor is magnified just the same.
    TempDir dir;
    runQuitting(VORN32_PATH, dir, "key G\nkey M\nkey I\nsnap info\nkey Q\n");
    EXPECT_EQ(row(snap(dir, "info"), 17), kStartCursorFrame);
}

TEST(ViewScreenEndToEnd, WithoutAPictureEveryKeyLeadsToInfo) {
    for (const char* key : {"q", "F", "C", "Space"}) {
        TempDir dir;
        // The generation stops at its first poll; the partial picture stays
        // until the next key, which is handled and then gives way to INFO.
        const HeadlessRun run =
            runQuitting(VORN32_PATH, dir, "key G\nkey Esc now\nkey " + std::string(key) + "\nsnap after\nkey Q\n");
        const std::string after = snap(dir, "after");
        EXPECT_EQ(row(after, 3), "                                 INFO Screen") << key;
        EXPECT_EQ(row(after, 18), "    Magnification =  1.0000            No Data Loaded") << key;
        EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn"))) << key;
    }
}

const std::vector<std::string> kHelpPage = {
    " Cursor Commands:",
    "           \"C\" : Toggles the cursor.",
    "           \"M\" : Magnify the area inside the cursor.",
    "           \"G\" : ReGenerate the current screen.",
    "           Arrows : Move the cursor (Shift key accelerates).",
    "           PgUp, PgDn : Change cursor size (Shift key=faster).",
    "           Mouse movements also move the cursor.",
    "           Pressing any mouse button and \"dragging\" changes size.",
    " Color Selection Commands:",
    "             \"R\" : Generates a new random color set.",
    "             \"S\" : Generates a new random color set and sorts it.",
    "             \"O\" : Restores the original color set.",
    "         \"A\"/\"B\" : Rotate the color palette (N/A on CGA).",
    " Color Assignment Commands:",
    "           \"E\" : Assigns colors statistically with a random bias.",
    "           \"X\" : Assigns colors randomly.",
    " Other Commands:",
    "         Cntl+PrtSc : Halftone prints mandelbrot on HP LaserJet II.",
    "           \"I\" : Changes to the INFO screen.",
    "           \"F\" : Changes to the FILE screen.",
    "           \"Q\" : Exits to DOS (Quit).",
    "        F1,\"H\" : Help screen.",
    "           ESC : Aborts generation and returns to INFO mode.",
};

TEST(ViewScreenEndToEnd, HelpPageAndItsExtendedKeysThatAreNoCommands) {
    // Right (scan code 4Dh, "M") must not magnify, PgDn (51h, "Q") must not quit.
    TempDir dir;
    runQuitting(VORN32_PATH, dir,
                "key G\nkey H\nsnap by-h\nkey Right\nkey C\nkey F1\nsnap by-f1\nkey PgDn\nkey h\nsnap by-lower-h\n"
                "key Down\nkey I\nsnap info\nkey Q\n");
    for (const char* name : {"by-h", "by-f1", "by-lower-h"}) {
        EXPECT_EQ(snap(dir, name), screen(kHelpPage)) << name;
    }
    const std::string info = snap(dir, "info");
    EXPECT_EQ(row(info, 17), kStartFrame);
    // The help screen hid the cursor, so Down did not move it.
    EXPECT_EQ(row(info, 23), kStartCursorFrame);
}

TEST(ViewScreenEndToEnd, HelpWithTheCursorHiddenOrShown) {
    TempDir dir;
    // F1 with the cursor hidden and shown; afterwards the cursor is hidden,
    // and C shows it again at the same place and size. "R" first puts the
    // current palette into the hardware, as the help screen does on return.
    runQuitting(VORN32_PATH, dir,
                "key G\nkey R\nsnap plain\nkey F1\nkey Space\nsnap after-hidden\nkey C\nkey 6\nsnap shown\n"
                "key F1\nkey Space\nsnap after-shown\nkey C\nsnap shown-again\nkey Q\n");
    EXPECT_EQ(picture(dir, "after-hidden"), picture(dir, "plain"));
    EXPECT_EQ(picture(dir, "after-shown"), picture(dir, "plain"));
    EXPECT_NE(picture(dir, "shown"), picture(dir, "plain"));
    EXPECT_EQ(picture(dir, "shown-again"), picture(dir, "shown"));
}

TEST(ViewScreenEndToEnd, CtrlPrtScPrintsWithTheCursorHiddenOrShown) {
    TempDir dir;
    const HeadlessRun run = runQuitting(VORN32_PATH, dir, "key G\nkey CtrlPrtSc\nkey C\nkey CtrlPrtSc\nkey Q\n",
                                        {"--printer", dir.file("out.prn")});
    std::size_t pages = 0;
    for (std::size_t at = run.log.find("page "); at != std::string::npos; at = run.log.find("page ", at + 1)) ++pages;
    EXPECT_EQ(pages, 2u) << run.log;
    // The print comes from the picture, not from the screen: the box is not in it.
    const std::vector<unsigned char> printed = readBinaryFile(dir.file("out.prn"));
    ASSERT_EQ(printed.size() % 2, 0u);
    const std::size_t half = printed.size() / 2;
    EXPECT_TRUE(std::equal(printed.begin(), printed.begin() + static_cast<std::ptrdiff_t>(half),
                           printed.begin() + static_cast<std::ptrdiff_t>(half)));
}

TEST(ViewScreenEndToEnd, HelpKeepsTheCurrentColours) {
    // After new random colours, a statistical assignment or a rotation the
    // picture comes back from the help screen exactly as it was. (A picture
    // just generated shows the mode's default colours, not the current
    // palette, so "E" follows "R" here.)
    for (const char* command : {"key R\n", "key S\n", "key R\nkey E\n", "key A\nkey Space poll 20\n"}) {
        TempDir dir;
        runQuitting(VORN32_PATH, dir,
                    std::string("key G\nsnap plain\n") + command + "snap before\nkey H\nkey x\nsnap after\nkey Q\n");
        EXPECT_EQ(picture(dir, "after"), picture(dir, "before")) << command;
        EXPECT_NE(picture(dir, "before"), picture(dir, "plain")) << command << ": the colours did not change";
    }
}

TEST(ViewScreenEndToEnd, PressingCTwiceLeavesThePictureAsItWasInEveryMode) {
    TempDir dir;
    // Enter on Video Mode steps from the start-up mode 4 through 5, 6, 1, 2, 3 and back to 4.
    std::string script;
    const int modes[] = {5, 6, 1, 2, 3, 4};
    for (const int mode : modes) {
        const std::string m = std::to_string(mode);
        script +=
            "key Enter\nkey G\nsnap plain" + m + "\nkey C\nsnap box" + m + "\nkey C\nsnap again" + m + "\nkey I\n";
    }
    script += "key Q\n";
    runQuitting(VORN32_PATH, dir, script);
    for (const int mode : modes) {
        const std::string m = std::to_string(mode);
        ASSERT_FALSE(picture(dir, "plain" + m).empty()) << "mode " << m;
        EXPECT_NE(picture(dir, "box" + m), picture(dir, "plain" + m)) << "mode " << m << ": no box";
        EXPECT_EQ(picture(dir, "again" + m), picture(dir, "plain" + m)) << "mode " << m;
    }
}

}  // namespace
