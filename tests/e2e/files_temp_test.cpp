// The kept picture, temp.vrn, from one run of the real program to the next:
// written at a quit, read at the start, left alone by "X", an aborted
// picture or a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/view_support.h"

namespace {

constexpr const char* kLaterClock = "--clock=2001-02-03T04:05:06.07";
constexpr std::size_t kRecord = 45056;

std::vector<unsigned char> withoutEntryZero(std::vector<unsigned char> file) {
    if (file.size() >= 9) std::fill(file.begin(), file.begin() + 9, 0);
    return file;
}

TEST(FilesTemp, AQuitKeepsThePictureAndTheNextRunOpensOnIt) {
    TempDir dir;
    // Generate, write A on the FILE screen, quit.
    HeadlessRun first = runHeadless(VORN32_PATH, dir.path(), "key G\nkey F\nkey W\ntype A\nkey Enter\nkey Q\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<unsigned char> a = readBinaryFile(dir.file("A.vrn"));
    const std::vector<unsigned char> temp = readBinaryFile(dir.file("temp.vrn"));
    ASSERT_GE(a.size(), 2 * kRecord);
    ASSERT_EQ(a.size() % kRecord, 0u);
    // The same picture; only entry 0 of the lineage differs: A, then temp (no shift).
    EXPECT_EQ(withoutEntryZero(temp), withoutEntryZero(a));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&temp[0]), 5), std::string("\x04temp"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&temp[9]), 9), std::string("\x08        "));

    // The next run opens on VIEW without a beep and shows the picture as kept.
    HeadlessRun second = runHeadless(VORN32_PATH, dir.path(), "snap view\nkey F\nsnap file\nkey Q\n", {kLaterClock});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(countLines(second.log, "beep"), 0) << second.log;
    const std::string file = readTextFile(dir.file("file.txt"));
    EXPECT_NE(file.find("\n    temp \u2190" + std::string(70, ' ') + "\n"), std::string::npos) << file;
    EXPECT_NE(view_e2e::row(file, 16).find("       A      TEMP"), std::string::npos);
    // Nothing was recomputed: the picture kept again is the same file.
    EXPECT_EQ(readBinaryFile(dir.file("temp.vrn")), temp);
    EXPECT_TRUE(std::filesystem::exists(dir.file("view.png")));
}

TEST(FilesTemp, QuittingWithXOnInfoKeepsThePreviousTempFile) {
    TempDir dir;
    ASSERT_EQ(runHeadless(VORN32_PATH, dir.path(), "key G\nkey Q\n").exitCode, 0);
    const std::vector<unsigned char> kept = readBinaryFile(dir.file("temp.vrn"));
    ASSERT_FALSE(kept.empty());

    // A newer picture (new stamps) in memory, then X on the INFO screen.
    HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key I\nkey G\nkey I\nkey X\n", {kLaterClock});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readBinaryFile(dir.file("temp.vrn")), kept);

    // The same with Q keeps the newer picture.
    run = runHeadless(VORN32_PATH, dir.path(), "key I\nkey G\nkey I\nkey Q\n", {kLaterClock});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(readBinaryFile(dir.file("temp.vrn")), kept);
}

TEST(FilesTemp, AnAbortedPictureIsNotKept) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nkey Esc now\nkey Space\nkey Q\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn")));
}

TEST(FilesTemp, ADamagedTempFileStartsOnInfoWithOneBeepAndStaysAsItWas) {
    TempDir dir;
    writeTextFile(dir.file("TEMP.VRN"), std::string(1000, 'x'));
    const HeadlessRun run = runHeadless(VORN16_PATH, dir.path(), "snap info\nkey Q\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countLines(run.log, "beep"), 1) << run.log;
    EXPECT_NE(readTextFile(dir.file("info.txt")).find("No Data Loaded"), std::string::npos);
    EXPECT_EQ(readTextFile(dir.file("TEMP.VRN")), std::string(1000, 'x'));
    EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn")));
}

}  // namespace
