// The programs from the outside: start-up in an empty directory, quitting,
// and the exit codes of a used-up script, a bad script line and a bad option.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The directory's entries, apart from the files the test run itself makes.
std::set<std::string> entriesOf(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".headless.", 0) != 0) names.insert(name);
    }
    return names;
}

std::size_t codePoints(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

TEST(Spine, FirstStartInAnEmptyDirectoryBeepsShowsInfoAndQuitsWithZero) {
    struct Program {
        const char* path;
        const char* name;
    };
    for (const Program& program : {Program{VORN32_PATH, "VORN32"}, Program{VORN16_PATH, "VORN16"}}) {
        TempDir dir;
        const HeadlessRun run = runHeadless(program.path, dir.path(), "snap first\nkey Q\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");

        // Start-up sets the EGA mode, the missing temp.vrn beeps once, the
        // INFO screen is text, and the shutdown leaves the text mode.
        const std::vector<std::string> log = lines(run.log);
        ASSERT_GE(log.size(), 4u) << run.log;
        EXPECT_EQ(log.front(), "mode 10h");
        EXPECT_EQ(log[1], "beep");
        EXPECT_EQ(countLines(run.log, "beep"), 1);
        EXPECT_EQ(log.back(), "mode 03h");

        const std::vector<std::string> screen = lines(readTextFile(dir.file("first.txt")));
        ASSERT_EQ(screen.size(), 25u);
        for (const std::string& row : screen) EXPECT_EQ(codePoints(row), 80u) << row;
        EXPECT_NE(screen[0].find(program.name), std::string::npos) << screen[0];
        EXPECT_NE(readTextFile(dir.file("first.txt")).find("No Data Loaded"), std::string::npos);

        // Without a picture nothing is kept.
        EXPECT_EQ(entriesOf(dir), (std::set<std::string>{"first.png", "first.txt"}));
    }
}

TEST(Spine, QuitAfterAGenerationKeepsThePictureAndTheNextStartShowsIt) {
    TempDir dir;
    const HeadlessRun first = runHeadless(VORN32_PATH, dir.path(), "key G\nkey Q\n");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(std::filesystem::exists(dir.file("temp.vrn")));

    const HeadlessRun second = runHeadless(VORN32_PATH, dir.path(), "key Q\n");
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(countLines(second.log, "beep"), 0) << second.log;
}

TEST(Spine, QuitWithXOnTheInfoScreenLeavesTheKeptPictureAsItWas) {
    TempDir dir;
    ASSERT_EQ(runHeadless(VORN32_PATH, dir.path(), "key G\nkey Q\n").exitCode, 0);
    const std::vector<unsigned char> kept = readBinaryFile(dir.file("temp.vrn"));
    ASSERT_FALSE(kept.empty());

    // A newer picture (magnified at the cursor) is in memory when X quits.
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key I\nkey M\nkey I\nkey X\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countLines(run.log, "beep"), 1) << run.log;  // the one generation
    EXPECT_EQ(readBinaryFile(dir.file("temp.vrn")), kept);
}

TEST(Spine, QuitAfterAnAbortedGenerationKeepsNothing) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nkey Esc now\nkey Space\nsnap info\nkey Q\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countLines(run.log, "beep"), 2) << run.log;  // no temp.vrn, then the abort
    EXPECT_NE(readTextFile(dir.file("info.txt")).find("INFO Screen"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("temp.vrn")));
}

TEST(Spine, AUsedUpScriptEndsWithExitCode3AndWritesNothing) {
    // Waiting on the INFO screen, and on the VIEW screen with a fresh valid
    // picture that a quit would have kept, also in a palette rotation that
    // runs until a key comes.
    for (const char* script : {"", "# only a comment\n", "key G\n", "key G\nkey A\n", "key G\nkey C\nkey B\n"}) {
        TempDir dir;
        const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), script);
        EXPECT_EQ(run.exitCode, 3) << script << run.err;
        EXPECT_NE(run.err.find("the script is used up while the program waits for input"), std::string::npos)
            << run.err;
        EXPECT_EQ(entriesOf(dir), std::set<std::string>{}) << script;
    }
}

TEST(Spine, AScriptLineThatCannotBeReadStopsBeforeTheStartWithExitCode2) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\n\n# next is wrong\nkey Q sometime\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "vorn32: " + dir.path() + "/.headless.script:4: after the key only 'now' or 'poll N' may follow\n");
    EXPECT_EQ(run.log, "");  // nothing started
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{});
}

TEST(Spine, AnUnknownOptionPrintsTheUsageAndExits2) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--clock", "tomorrow"},
          std::vector<std::string>{"--printer"}, std::vector<std::string>{"extra"}}) {
        TempDir dir;
        const HeadlessRun run = runHeadless(VORN16_PATH, dir.path(), "key Q\n", args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_FALSE(run.err.empty()) << args[0];
        if (args[0] != "--clock") {
            EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
        }
    }
}

}  // namespace
