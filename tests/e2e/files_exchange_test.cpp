// Data files between the two programs and vorntool: each build reads the
// other's files, a failed write keeps the old file, and vorntool info and
// export describe and draw a file as the program shows it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/mode_table.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"
#include "tests/support/view_support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLaterClock = "--clock=2001-02-03T04:05:06.07";

// The lineage row of a FILE screen snapshot: row 6, under the row of
// "File lineage:", the data path and the free space.
std::string lineageRow(const std::string& snapshot) {
    if (view_e2e::row(snapshot, 5).find(" bytes free") == std::string::npos) return "<no free space shown>";
    return view_e2e::row(snapshot, 6);
}

// The writer generates and saves NAME; the reader, started without a kept
// picture, reads it on the FILE screen. Both snap the VIEW screen showing it.
void expectReadByTheOtherBuild(const char* writer, const char* reader) {
    TempDir dir;
    HeadlessRun run = runHeadless(writer, dir.path(),
                                  "key G\nkey F\nkey W\ntype SHARED\nkey Enter\nkey V\nsnap written\nkey I\nkey X\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_FALSE(fs::exists(dir.file("temp.vrn")));

    run = runHeadless(reader, dir.path(), "key F\nkey R\ntype shared\nkey Enter\nsnap read\nkey I\nsnap info\nkey X\n",
                      {kLaterClock});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countLines(run.log, "beep"), 1) << "only the missing temp.vrn beeps";
    EXPECT_EQ(readBinaryFile(dir.file("read.png")), readBinaryFile(dir.file("written.png")));
    EXPECT_NE(readTextFile(dir.file("info.txt")).find("SHARED"), std::string::npos);
}

TEST(FilesExchange, Vorn16ReadsWhatVorn32Wrote) { expectReadByTheOtherBuild(VORN32_PATH, VORN16_PATH); }

TEST(FilesExchange, Vorn32ReadsWhatVorn16Wrote) { expectReadByTheOtherBuild(VORN16_PATH, VORN32_PATH); }

TEST(FilesExchange, AFailedWriteKeepsTheOldFileAndTheProgramGoesOn) {
    TempDir dir;
    ASSERT_EQ(runHeadless(VORN32_PATH, dir.path(), "key G\nkey F\nkey W\ntype OLD\nkey Enter\nkey I\nkey X\n").exitCode,
              0);
    const std::vector<unsigned char> old = readBinaryFile(dir.file("OLD.vrn"));
    ASSERT_FALSE(old.empty());
    ASSERT_EQ(chmod(dir.file("OLD.vrn").c_str(), 0444), 0);

    // A new picture (new stamps) written over the read-only file: refused
    // with a beep, the screen clears its message and takes the next command.
    const HeadlessRun run =
        runHeadless(VORN32_PATH, dir.path(),
                    "key G\nkey F\nkey W\ntype old\nkey Enter\nsnap after\nkey W\ntype NEW\nkey Enter\nkey I\nkey X\n",
                    {kLaterClock});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readBinaryFile(dir.file("OLD.vrn")), old);
    EXPECT_EQ(countLines(run.log, "beep"), 3) << "the missing temp.vrn, the finished generation, the failed write";
    const std::string after = readTextFile(dir.file("after.txt"));
    EXPECT_EQ(view_e2e::row(after, 12), "");
    EXPECT_EQ(lineageRow(after), "     old \u2190");  // the lineage took the name all the same
    EXPECT_TRUE(fs::exists(dir.file("NEW.vrn")));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".vornax-write"), std::string::npos);
}

TEST(FilesVorntool, InfoDescribesEveryFieldAndExportDrawsWhatTheProgramShows) {
    TempDir dir;
    ASSERT_EQ(runHeadless(VORN32_PATH, dir.path(), "key G\nkey F\nkey W\ntype PIC\nkey Enter\nkey I\nkey X\n").exitCode,
              0);
    // The program shows a picture it reads through the saved colours.
    ASSERT_EQ(
        runHeadless(VORN32_PATH, dir.path(), "key F\nkey R\ntype PIC\nkey Enter\nsnap shown\nkey I\nkey X\n").exitCode,
        0);

    const ToolRun info = runVorntool({"info", "PIC.vrn"}, dir.path());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    for (const char* expected :
         {"Lineage        \"PIC\"", "Block count    1 (record 1 says 1)", "Video mode     4: EGA 640X350 16 colors",
          "Compute mode   1: integers.", "Frame          centre -0.29999999999999999 + 0i, length 4",
          "Depths         minimum 1, maximum 50", "Started        2000-01-02 03:04:05", "Completed      2000-01-02",
          "Histogram      224000 pixels counted", "Colour map     depth 0 -> 0, depths 1 to 50 -> 16 colour indices",
          "Runs tile      yes: 350 rows of 640 columns", "Counts         counts exactly the pixels of the runs"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;

    const ToolRun exported = runVorntool({"export", "PIC.vrn", "pic.png"}, dir.path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    RgbPicture fromTool, fromProgram;
    ASSERT_TRUE(readPngFile(dir.file("pic.png"), fromTool));
    ASSERT_TRUE(readPngFile(dir.file("shown.png"), fromProgram));
    EXPECT_EQ(fromTool.width, 640);
    EXPECT_EQ(fromTool.height, 350);
    EXPECT_EQ(fromTool.rgb, fromProgram.rgb);
}

TEST(FilesVorntool, InfoTellsAnAbortedPictureAndRefusesADamagedFile) {
    TempDir dir;
    // Aborted during the generation, then written on the FILE screen all the same.
    ASSERT_EQ(runHeadless(VORN32_PATH, dir.path(),
                          "key G\nkey Esc poll 40\nkey Space\nkey F\nkey W\ntype PART\nkey Enter\nkey I\nkey X\n")
                  .exitCode,
              0);
    const ToolRun info = runVorntool({"info", "PART.vrn"}, dir.path());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Runs tile      no: "), std::string::npos) << info.out;
    EXPECT_EQ(runVorntool({"export", "PART.vrn", "part.png"}, dir.path()).exitCode, 0);

    std::vector<unsigned char> bytes = readBinaryFile(dir.file("PART.vrn"));
    ASSERT_GT(bytes.size(), 460u);
    bytes[460] = 9;  // videoMode
    writeTextFile(dir.file("BAD.vrn"), std::string(bytes.begin(), bytes.end()));
    const ToolRun refused = runVorntool({"info", "BAD.vrn"}, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("video mode 9 is not " + videoModeRange()), std::string::npos) << refused.err;
    EXPECT_EQ(runVorntool({"export", "BAD.vrn", "bad.png"}, dir.path()).exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.file("bad.png")));
    EXPECT_EQ(runVorntool({"info", "MISSING.vrn"}, dir.path()).exitCode, 1);
    EXPECT_EQ(runVorntool({"info"}, dir.path()).exitCode, 2);
}

TEST(FilesVorntool, InfoCountsTheSecondsOfTheGenerationInWords) {
    TempDir dir;
    ASSERT_EQ(runHeadless(VORN32_PATH, dir.path(), "key G\nkey F\nkey W\ntype PIC\nkey Enter\nkey I\nkey X\n").exitCode,
              0);
    std::vector<unsigned char> bytes = readBinaryFile(dir.file("PIC.vrn"));
    ASSERT_GT(bytes.size(), 502u);
    for (const auto& [seconds, words] : std::vector<std::pair<int, std::string>>{{0, "(0 seconds after the start)"},
                                                                                 {1, "(1 second after the start)"},
                                                                                 {2, "(2 seconds after the start)"}}) {
        // The end stamp (offset 496: year, month, day, hour, minute, second) `seconds` after the start.
        std::copy(bytes.begin() + 490, bytes.begin() + 496, bytes.begin() + 496);
        bytes[501] = static_cast<unsigned char>(bytes[495] + seconds);
        ASSERT_LT(bytes[501], 60);
        writeTextFile(dir.file("T.vrn"), std::string(bytes.begin(), bytes.end()));
        const ToolRun info = runVorntool({"info", "T.vrn"}, dir.path());
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_NE(info.out.find(words), std::string::npos) << info.out;
    }
}

}  // namespace
