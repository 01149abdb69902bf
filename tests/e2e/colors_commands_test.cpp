// The colour commands of the VIEW screen, run headless in the real program:
// palette rotation stopped by the next key, and the commands that redraw.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

using Palette = std::array<unsigned char, 256 * 3>;

constexpr std::size_t kPaletteOffset = 502;  // in the ScreenRecord, record 1 of temp.vrn

// Runs vorn32 with `script` in a fresh directory and returns the palette it
// kept in temp.vrn when it quit.
Palette keptPalette(const std::string& script) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<unsigned char> temp = readBinaryFile(dir.file("temp.vrn"));
    Palette p{};
    EXPECT_GE(temp.size(), kPaletteOffset + p.size()) << "temp.vrn kept";
    if (temp.size() >= kPaletteOffset + p.size()) std::memcpy(p.data(), temp.data() + kPaletteOffset, p.size());
    return p;
}

// Entry 0 stays; entries 1 to 255 move by one place.
Palette rotatedDown(Palette p) {
    Palette out = p;
    for (int i = 1; i <= 255; ++i) {
        const int from = i == 255 ? 1 : i + 1;
        std::memcpy(&out[i * 3], &p[from * 3], 3);
    }
    return out;
}
Palette rotatedUp(Palette p) {
    Palette out = p;
    for (int i = 1; i <= 255; ++i) {
        const int from = i == 1 ? 255 : i - 1;
        std::memcpy(&out[i * 3], &p[from * 3], 3);
    }
    return out;
}

// The INFO screen's Enter on the video mode field steps 4 -> 5 -> 6 -> 1:
// three presses select 640 x 480 x 256, where each step waits for eight retraces.
const char* const kModes[] = {"", "key Enter\nkey Enter\nkey Enter\n"};

TEST(ColorsRotation, AKeyDuringTheRotationEndsItAfterOneStep) {
    for (const std::string selectMode : kModes) {
        const Palette unrotated = keptPalette(selectMode + "key G\nkey Q\n");
        ASSERT_NE(rotatedDown(unrotated), unrotated);

        EXPECT_EQ(keptPalette(selectMode + "key G\nkey A\nkey Q now\n"), rotatedDown(unrotated))
            << "A then Q now: one step down" << selectMode;
        EXPECT_EQ(keptPalette(selectMode + "key G\nkey B\nkey Q now\n"), rotatedUp(unrotated))
            << "B then Q now: one step up" << selectMode;
        // "B" pressed during "A" is the next command and turns the rotation back.
        EXPECT_EQ(keptPalette(selectMode + "key G\nkey A\nkey B now\nkey Q now\n"), unrotated) << selectMode;
        // The rotation goes on while no key is waiting: three polls, three steps.
        EXPECT_EQ(keptPalette(selectMode + "key G\nkey a\nkey Q poll 3\n"),
                  rotatedDown(rotatedDown(rotatedDown(unrotated))))
            << selectMode;
    }
}

// A plain key is taken only when the program is idle, which a rotation never
// is: after a minute of virtual time the run ends with exit code 3 instead of
// rotating for ever, in every mode (the mode field starts at 4 and steps on).
TEST(ColorsRotation, APlainKeyAfterARotationEndsTheRunWithExitCode3InEveryMode) {
    for (int presses = 0; presses < 6; ++presses) {
        std::string script;
        for (int i = 0; i < presses; ++i) script += "key Enter\n";
        script += "key G\nkey A\nkey Q\n";
        TempDir dir;
        const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), script);
        const int mode = (3 + presses) % 6 + 1;
        EXPECT_EQ(run.exitCode, 3) << "mode " << mode << run.err;
        EXPECT_NE(run.err.find(".headless.script:" + std::to_string(presses + 3) +
                               ": the program stayed busy for a minute of virtual time"),
                  std::string::npos)
            << "mode " << mode << run.err;
        EXPECT_EQ(countLines(run.log, "script used up"), 1) << "mode " << mode;
        EXPECT_EQ(countLines(run.log, "key 51h"), 0) << "mode " << mode;  // Q never came
        EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn"))) << "mode " << mode;
    }
}

// Two snapshots of the display, taken by two runs, are the same picture.
void expectSameDisplay(const std::string& scriptA, const std::string& scriptB) {
    TempDir dirA, dirB;
    const HeadlessRun a = runHeadless(VORN32_PATH, dirA.path(), scriptA + "snap shot\nkey Q\n");
    const HeadlessRun b = runHeadless(VORN32_PATH, dirB.path(), scriptB + "snap shot\nkey Q\n");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::vector<unsigned char> shotA = readBinaryFile(dirA.file("shot.png"));
    ASSERT_FALSE(shotA.empty());
    EXPECT_TRUE(shotA == readBinaryFile(dirB.file("shot.png"))) << scriptA << " against " << scriptB;
}

TEST(ColorsRedraw, RestoreBringsBackTheSavedColoursAfterRandomAndStatistical) {
    expectSameDisplay("key G\nkey R\nkey E\nkey O\n", "key G\nkey O\n");
    expectSameDisplay("key G\nkey S\nkey X\nkey o\n", "key G\nkey O\n");
}

TEST(ColorsRedraw, ColourBarsTwiceLeaveThePictureWithoutCursor) {
    // The second "D" redraws the picture, which also hides the frame cursor.
    expectSameDisplay("key G\nkey C\nkey D\nkey D\n", "key G\n");
    expectSameDisplay("key Enter\nkey Enter\nkey Enter\nkey G\nkey d\nkey D\n",
                      "key Enter\nkey Enter\nkey Enter\nkey G\n");
}

}  // namespace
