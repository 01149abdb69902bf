// Generation in the real programs, driven headless from the INFO screen: "G"
// on the start-up frame in every graphics mode, checked against vorntool
// render (run bytes through temp.vrn, and the screen), and Escape during a
// generation leaving the rows of each method.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "display/mode_table.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

// INFO keys from the start-up settings (EGA 640 x 350, integers, depth 50):
// Enter on the highlighted Video Mode field steps the mode, 4 -> 5 -> 6 -> 1 ...;
// Right and Enter switch the method to reals.
std::string infoKeysFor(int mode, bool reals) {
    std::string keys;
    for (int k = 0; k < (mode - 4 + kVideoModeCount) % kVideoModeCount; ++k) keys += "key Enter\n";
    if (reals) keys += "key Right\nkey Enter\n";
    return keys;
}

struct ProgramCase {
    const char* program;
    int bits;
    int mode;
    bool reals;
};

// How a case appears in the test's listing and its failures (instead of its bytes).
void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << "vorn" << c.bits << " mode " << c.mode << (c.reals ? " reals" : " integers");
}

class GenerationHeadless : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(GenerationHeadless, GOnTheStartUpFrameGivesVorntoolsPictureWithOneBeep) {
    const ProgramCase c = GetParam();
    const pc::GraphicsMode size = findVideoMode(c.mode)->graphics;
    TempDir dir;
    const HeadlessRun run =
        runHeadless(c.program, dir.path(), infoKeysFor(c.mode, c.reals) + "key G\nsnap picture\nkey Q\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One beep for the missing temp.vrn at start, then exactly one for the generation.
    EXPECT_EQ(countLines(logAfter(run.log, "key 47h"), "beep"), 1) << run.log;

    const std::vector<unsigned char> kept = readBinaryFile(dir.file("temp.vrn"));
    ASSERT_GE(kept.size(), 2u * 45056) << "the picture was not kept";
    EXPECT_EQ(histogramSumOfDataFile(kept), std::int64_t{size.width} * size.height);

    const ToolRun tool = runVorntool(
        startUpFrameRender(c.bits, c.mode, c.reals ? "real" : "fixed", 50, {"--runs", "runs.bin", "--png", "tool.png"}),
        dir.path());
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_TRUE(runBytesOfDataFile(kept) == readBinaryFile(dir.file("runs.bin")))
        << "the program's runs differ from vorntool render's";

    RgbPicture shown, rendered;
    ASSERT_TRUE(readPngFile(dir.file("picture.png"), shown));
    ASSERT_TRUE(readPngFile(dir.file("tool.png"), rendered));
    EXPECT_EQ(shown.width, size.width);
    EXPECT_EQ(shown.height, size.height);
    EXPECT_TRUE(shown.rgb == rendered.rgb) << "the screen differs from vorntool render --png";
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, GenerationHeadless,
    ::testing::Values(ProgramCase{VORN32_PATH, 32, 1, false}, ProgramCase{VORN32_PATH, 32, 2, false},
                      ProgramCase{VORN32_PATH, 32, 3, false}, ProgramCase{VORN32_PATH, 32, 4, false},
                      ProgramCase{VORN32_PATH, 32, 5, false}, ProgramCase{VORN32_PATH, 32, 6, false},
                      ProgramCase{VORN32_PATH, 32, 2, true}, ProgramCase{VORN16_PATH, 16, 4, false},
                      ProgramCase{VORN16_PATH, 16, 1, false}, ProgramCase{VORN16_PATH, 16, 5, true}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) {
        return std::string("vorn") + std::to_string(info.param.bits) + "_mode" + std::to_string(info.param.mode) +
               (info.param.reals ? "_reals" : "_integers");
    });

// Escape read after row 10: the real method has drawn rows 0 to 10, the
// integer method rows 0 to 9; the rest of the screen still shows the ruler
// on the cleared screen. The picture is not valid, so nothing is kept.
TEST(GenerationHeadlessAbort, EscapeAtPoll11LeavesEachMethodsRows) {
    for (const bool reals : {true, false}) {
        SCOPED_TRACE(reals ? "reals" : "integers");
        TempDir dir;
        const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(),
                                            infoKeysFor(4, reals) +
                                                "key G\nkey Esc poll 11\nsnap aborted\n"
                                                "key Q\nkey Q\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(countLines(logAfter(run.log, "key 47h"), "beep"), 1) << run.log;
        EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn"))) << "an aborted picture was kept";

        const ToolRun tool =
            runVorntool(startUpFrameRender(32, 4, reals ? "real" : "fixed", 50, {"--png", "full.png"}), dir.path());
        ASSERT_EQ(tool.exitCode, 0) << tool.err;
        RgbPicture aborted, full;
        ASSERT_TRUE(readPngFile(dir.file("aborted.png"), aborted));
        ASSERT_TRUE(readPngFile(dir.file("full.png"), full));
        ASSERT_EQ(aborted.width, 640);
        ASSERT_EQ(aborted.height, 350);
        const int rowsDrawn = reals ? 11 : 10;
        for (int y = 0; y < rowsDrawn; ++y) EXPECT_TRUE(aborted.sameRow(full, y)) << "row " << y << " not drawn";
        // Column 0 of the frame escapes at once (blue); undrawn rows are black there.
        for (int y = rowsDrawn; y < 350; ++y) {
            const std::uint8_t* left = aborted.pixel(0, y);
            ASSERT_EQ(left[0] + left[1] + left[2], 0) << "row " << y << " was drawn";
        }
        const std::uint8_t* fullLeft = full.pixel(0, rowsDrawn);
        EXPECT_NE(fullLeft[0] + fullLeft[1] + fullLeft[2], 0);
        // The ruler's centre line (column 319) still marks the rows not computed.
        for (const int y : {rowsDrawn + 1, 200, 348}) {  // rows without a tick (row 10 has one)
            const std::uint8_t* ruler = aborted.pixel(319, y);
            EXPECT_EQ(ruler[0] + ruler[1] + ruler[2], 3 * 255) << "row " << y << ": no white ruler";
        }
    }
}

// A picture held while the INFO screen switches to another mode is drawn in
// that mode's geometry: split at its width, and where the chain holds fewer
// rows than the screen the rest stays as the mode set left it (black).
TEST(GenerationHeadlessOtherMode, AHeldPictureIsDrawnSafelyInAModeOfAnotherGeometry) {
    for (const int mode : {5, 1}) {  // from the EGA picture's 640 x 350 to 320 x 200 and 640 x 480
        const pc::GraphicsMode m = findVideoMode(mode)->graphics;
        SCOPED_TRACE(testing::Message() << m.width << " x " << m.height);
        TempDir dir;
        std::string script = "key G\nkey I\n" + infoKeysFor(mode, false);
        script += "key V\nsnap other\nkey Q\n";
        const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        RgbPicture shown;
        ASSERT_TRUE(readPngFile(dir.file("other.png"), shown));
        ASSERT_EQ(shown.width, m.width);
        ASSERT_EQ(shown.height, m.height);
        bool drawn = false;
        for (int y = 0; y < std::min(m.height, 350); ++y)
            for (int x = 0; x < m.width && !drawn; ++x) drawn = shown.pixel(x, y)[2] != 0;
        EXPECT_TRUE(drawn) << "nothing of the picture is shown";
        for (int y = 350; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                const std::uint8_t* p = shown.pixel(x, y);
                ASSERT_EQ(p[0] + p[1] + p[2], 0) << "row " << y << " column " << x << " lies past the stored rows";
            }
        }
        // The picture stays what it was: the next start shows it in its own file.
        EXPECT_GE(readBinaryFile(dir.file("temp.vrn")).size(), 2u * 45056);
    }
}

}  // namespace
