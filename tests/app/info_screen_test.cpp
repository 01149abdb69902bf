// The INFO screen in this process: the colours of its text and fields, the
// hidden text cursor, and the state it leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/compute_settings.h"
#include "app/info_screen.h"
#include "app/startup.h"
#include "app/view_screen.h"
#include "compute/kernels.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "pc/backends/headless/headless_backend.h"
#include "pc/pc.h"
#include "pc/test_hooks.h"
#include "tests/support/headless_run.h"

namespace {

constexpr std::uint8_t kGreen = 0x0A;
constexpr std::uint8_t kCyan = 0x0B;
constexpr std::uint8_t kBlinkingRed = 0x8C;

class InfoScreenInProcess : public ::testing::Test {
protected:
    // A fresh start-up whose keyboard is `script`; it must end by leaving the
    // screen, or the script's end stops the process.
    void start(const std::string& script) {
        // The backend stays installed after the test, so it lives as long as the process.
        static TempDir scriptDir;
        static std::unique_ptr<pc::Backend> backend;
        const std::string path = scriptDir.file("input.script");
        writeTextFile(path, script);
        std::string error;
        std::unique_ptr<pc::Backend> next =
            pc::makeHeadlessBackend(pc::HeadlessOptions{path, "2000-01-02T03:04:05.06"}, error);
        ASSERT_TRUE(next) << error;
        pc::installBackend(*next);
        backend = std::move(next);
        pc::testing::resetInput();
        currentBuild = &kernels32::build;
        ASSERT_TRUE(startUp());
    }
    void TearDown() override {
        pc::heapRelease(screenRecord, sizeof(ScreenRecord));
        pc::heapRelease(firstBlock, sizeof(DataBlock));
        screenRecord = nullptr;
        firstBlock = nullptr;
        pc::testing::setHeapBudget(pc::kHeapBudget);
    }

    static std::uint8_t attribute(int column, int row) { return pc::adapter().text[row - 1][column - 1].attribute; }
    static std::string text(int column, int row, int count) {
        std::string s;
        for (int c = column; c < column + count; ++c)
            s += static_cast<char>(pc::adapter().text[row - 1][c - 1].character);
        return s;
    }
    // Every cell of columns first..last of `row` has `attr`.
    static void expectAttribute(int first, int last, int row, std::uint8_t attr) {
        for (int c = first; c <= last; ++c) {
            EXPECT_EQ(attribute(c, row), attr) << "column " << c << " row " << row;
        }
    }
};

TEST_F(InfoScreenInProcess, ExactlyOneFieldIsLightCyanAndTheHintBlinksRed) {
    // Right, Down, Left: from Video Mode to Compute using, Data Path and Maximum Depth.
    start("key Right\nkey Down\nkey Left\nkey Q\n");
    runInfoScreen();
    EXPECT_EQ(screenState, kQuit);

    EXPECT_EQ(text(21, 6, 4), "  50");
    expectAttribute(21, 24, 6, kCyan);
    expectAttribute(18, 42, 5, kGreen);  // Video Mode
    expectAttribute(63, 71, 5, kGreen);  // Compute using
    expectAttribute(61, 79, 6, kGreen);  // Data Path
    // The fixed text is light green, the hint blinking light red.
    expectAttribute(1, 27, 1, kGreen);
    expectAttribute(1, 80, 12, kGreen);
    EXPECT_EQ(text(15, 20, 31), "Type G to generate initial set.");
    expectAttribute(15, 45, 20, kBlinkingRed);
    expectAttribute(11, 24, 18, kGreen);  // "No Data Loaded"

    EXPECT_TRUE(pc::adapter().cursorHidden);
    EXPECT_EQ(pc::console::textAttr(), kGreen);
}

TEST_F(InfoScreenInProcess, EntriesLeaveTheWholeScreenAsWindowAndGreenText) {
    start("key Up\nkey Enter\ntype 123\nkey Enter\nkey G\n");
    runInfoScreen();
    EXPECT_EQ(maxDepth, 123);
    EXPECT_EQ(screenState, kViewScreen);
    EXPECT_EQ(viewAction, 1);
    expectAttribute(21, 24, 6, kCyan);
    EXPECT_EQ(text(21, 6, 9), " 123     ");
    EXPECT_EQ(pc::console::textAttr(), kGreen);
    // The window is the whole screen again: the last cell can be reached.
    pc::console::gotoXY(80, 25);
    EXPECT_EQ(pc::console::whereX(), 80);
    EXPECT_EQ(pc::console::whereY(), 25);
}

TEST_F(InfoScreenInProcess, CommandKeysInEitherCase) {
    struct Case {
        const char* key;
        std::uint8_t state;
        int action;  // -1: not changed
    };
    const Case cases[] = {{"q", kQuit, -1},      {"x", kQuit, -1},      {"f", kFileScreen, -1},
                          {"g", kViewScreen, 1}, {"m", kViewScreen, 2}, {"M", kViewScreen, 2}};
    for (const Case& c : cases) {
        start(std::string("key ") + c.key + "\n");
        viewAction = static_cast<ViewAction>(7);
        runInfoScreen();
        EXPECT_EQ(screenState, c.state) << c.key;
        EXPECT_EQ(viewAction, c.action < 0 ? 7 : c.action) << c.key;
        TearDown();
    }
    // "V" goes to VIEW only with a picture.
    start("key v\n");
    pictureValid = true;
    runInfoScreen();
    EXPECT_EQ(screenState, kViewScreen);
    EXPECT_EQ(viewAction, 0);
    pictureValid = false;
}

// Frames from a file that do not fit their fields, and stamps after 1999:
// every status row keeps its layout.
TEST_F(InfoScreenInProcess, ExtremeFramesKeepToTheirFieldsAndYearsShowTwoDigits) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        double x, y, length;
        const char *row17, *magnification, *row23;
    };
    const Case cases[] = {
        {-1.7e308, 0.25, 1e300, "    Center = (-1.70000000e+308, 0.2500000000000)        L=1.000000000000e+300",
         " 0.0000  ", "    Center = (-1.70000000e+308, 0.2500000000000)        L=2.314285714286e+299"},
        {12345.678, -1e20, -1e300, "    Center = (1.2345678000e+04,-1.000000000e+20)        L=-1.00000000000e+300",
         "invalid  ", "    Center = (1.2345678000e+04,-1.000000000e+20)        L=-2.31428571429e+299"},
        {nan, -inf, inf, "    Center = (             nan,            -inf)        L=                inf", " 0.0000  ",
         "    Center = (             nan,             nan)        L=                inf"},
        {-0.5, 1e-300, huge, "    Center = (-0.5000000000000, 0.0000000000000)        L=1.797693134862e+308",
         " 0.0000  ", "    Center = (-0.5000000000000, 0.0000000000000)        L=                inf"},
    };
    for (const Case& c : cases) {
        start("key Q\n");
        pictureValid = true;
        centerX = c.x;
        centerY = c.y;
        frameLength = c.length;
        screenRecord->minDepth = 3;
        screenRecord->maxDepth = 50;
        screenRecord->startStamp = DateStamp{126, 12, 24, 9, 5, 0};
        screenRecord->endStamp = DateStamp{126, 12, 24, 10, 6, 7};
        screenRecord->lineage[0].assign("PIC");
        runInfoScreen();
        const auto row = [](int r) { return text(1, r, 80); };
        const auto padded = [](std::string t) { return t + std::string(80 - t.size(), ' '); };
        EXPECT_EQ(row(16), padded("Current Screen:                         Video: EGA 640X350 16 colors"));
        EXPECT_EQ(row(17), padded(c.row17));
        EXPECT_EQ(row(18), padded("    Magnification = " + std::string(c.magnification) +
                                  "           Created : 12/24/26  9:05"));
        EXPECT_EQ(row(19), padded("    Computed using integers.            Time Required :  1:01:07"));
        EXPECT_EQ(row(20), padded("    Min/Max Depth =    3/  50           Data file : PIC"));
        EXPECT_EQ(row(21), std::string(80, ' '));
        EXPECT_EQ(row(22), padded("Cursor :"));
        EXPECT_EQ(row(23), padded(c.row23));
        EXPECT_EQ(row(24).substr(0, 20), "    Magnification = ");
        EXPECT_EQ(row(25), std::string(80, ' '));
        pictureValid = false;
        TearDown();
    }
}

TEST_F(InfoScreenInProcess, TheYearShowsItsLastTwoDigitsAndTheNameItsGlyphs) {
    struct Case {
        DateStamp stamp;
        const char* created;
    };
    const Case cases[] = {{{92, 3, 7, 9, 5, 0}, "3/7/92  9:05"},
                          {{99, 12, 31, 23, 59, 0}, "12/31/99  23:59"},
                          {{100, 1, 2, 0, 0, 0}, "1/2/00  0:00"},
                          {{126, 12, 24, 9, 5, 0}, "12/24/26  9:05"},
                          {{255, 6, 1, 12, 30, 0}, "6/1/55  12:30"}};
    for (const Case& c : cases) {
        start("key Q\n");
        pictureValid = true;
        screenRecord->startStamp = c.stamp;
        screenRecord->endStamp = c.stamp;
        // A name from a file whose bytes would move the cursor and beep if obeyed.
        screenRecord->lineage[0].assign(std::string("\x0A\x0D\x07\x08Z\x1B\x00!", 8));
        runInfoScreen();
        EXPECT_EQ(text(41, 18, 40),
                  "Created : " + std::string(c.created) + std::string(30 - std::strlen(c.created), ' '));
        EXPECT_EQ(text(41, 20, 40),
                  "Data file : " + std::string("\x0A\x0D\x07\x08Z\x1B\x00!", 8) + std::string(20, ' '));
        EXPECT_EQ(text(1, 21, 80), std::string(80, ' '));
        EXPECT_EQ(text(1, 22, 8), "Cursor :");
        pictureValid = false;
        TearDown();
    }
}

// "M" on the INFO screen without a picture, at a frame whose magnify would
// not be finite: refused, and back to the INFO screen without waiting for a key.
TEST_F(InfoScreenInProcess, ARefusedMagnifyWithoutAPictureGoesBackToTheInfoScreen) {
    start("key M\n");
    centerX = 1e308;
    centerY = 0.0;
    frameLength = 1e308;
    runInfoScreen();
    ASSERT_EQ(screenState, kViewScreen);
    ASSERT_EQ(viewAction, 2);
    runViewScreen();  // the script is used up: waiting for a key would end the process
    EXPECT_EQ(screenState, kInfoScreen);
    EXPECT_EQ(viewAction, 0);
    EXPECT_EQ(centerX, 1e308);
    EXPECT_EQ(frameLength, 1e308);
    EXPECT_FALSE(pictureValid);
}

}  // namespace
