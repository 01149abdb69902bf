// vorntool and the program among odd host files: FIFOs, devices and
// directories where inputs are expected are refused at once; outputs follow
// links, go into FIFOs and devices, and use temporary names of their own, so
// that a planted file is never followed and concurrent writers all succeed.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command in `dir`, stopped after 20 s (exit code 124 then).
int shell(const std::string& dir, const std::string& command) {
    const std::string line = "cd '" + dir + "' && timeout 20 sh -c '" + command + "' </dev/null >.sh.out 2>.sh.err";
    const int status = std::system(line.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string tool = std::string("'\\''") + VORNTOOL_PATH + "'\\''";
const std::string render = tool + " render --build 32 --mode 5 --method fixed --max 30 --center -0.3,0 --length 4";

TEST(FilesHostile, VorntoolRefusesAnInputThatIsNoRegularFile) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    fs::create_directory(dir.file("folder"));
    fs::create_symlink("/dev/zero", dir.file("zero"));
    for (const char* input : {"fifo", "folder", "zero"}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"info", input}, {"export", input, "out.png"}, {"print-preview", input, "out.png"}}) {
            const int code =
                shell(dir.path(), tool + " " + args[0] + " " + args[1] + (args.size() > 2 ? " out.png" : ""));
            EXPECT_EQ(code, 1) << args[0] << " " << input;
            const std::string err = readTextFile(dir.file(".sh.err"));
            const std::string said = input == std::string("folder") ? "folder: is a directory"
                                                                    : std::string(input) + " is not a regular file";
            EXPECT_NE(err.find(said), std::string::npos) << err;
            EXPECT_FALSE(fs::exists(dir.file("out.png")));
        }
    }
}

TEST(FilesHostile, OutputsFollowLinksAndGoIntoPipesAndFifos) {
    TempDir dir;
    ASSERT_EQ(shell(dir.path(), render + " --runs plain.runs -o plain.vrn --png plain.png"), 0);
    const std::vector<unsigned char> runs = readBinaryFile(dir.file("plain.runs"));
    ASSERT_FALSE(runs.empty());

    // Into a pipe and into a redirection through the descriptor's name.
    std::vector<std::string> descriptors = {"/proc/self/fd/1", "/dev/fd/1"};
    if (fs::is_symlink("/dev/stdout")) descriptors.push_back("/dev/stdout");
    for (const std::string& name : descriptors) {
        fs::remove(dir.file("piped.runs"));
        ASSERT_EQ(shell(dir.path(), render + " --runs " + name + " | cat > piped.runs"), 0) << name;
        EXPECT_EQ(readBinaryFile(dir.file("piped.runs")), runs) << name;
        ASSERT_EQ(shell(dir.path(), render + " --runs " + name + " > piped.runs"), 0) << name;
        EXPECT_EQ(readBinaryFile(dir.file("piped.runs")), runs) << name;
    }

    // Into a FIFO that is read (vorntool waits for its reader); the FIFO stays.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(shell(dir.path(), "cat fifo > from-fifo.runs & " + render + " --runs fifo; wait"), 0);
    EXPECT_EQ(readBinaryFile(dir.file("from-fifo.runs")), runs);
    EXPECT_EQ(fs::status(dir.file("fifo")).type(), fs::file_type::fifo);

    // Through links: the targets are replaced, the links stay.
    fs::create_directory(dir.file("real"));
    for (const char* name : {"l.runs", "l.vrn", "l.png", "e.png"}) {
        writeTextFile(dir.file(std::string("real/") + name), "old");
        fs::create_symlink(std::string("real/") + name, dir.file(name));
    }
    ASSERT_EQ(shell(dir.path(), render + " --runs l.runs -o l.vrn --png l.png"), 0);
    EXPECT_EQ(readBinaryFile(dir.file("real/l.runs")), runs);
    EXPECT_EQ(readBinaryFile(dir.file("real/l.vrn")).size(), readBinaryFile(dir.file("plain.vrn")).size());
    EXPECT_EQ(readBinaryFile(dir.file("real/l.png")), readBinaryFile(dir.file("plain.png")));
    ASSERT_EQ(shell(dir.path(), tool + " export plain.vrn e.png"), 0);
    EXPECT_GT(readBinaryFile(dir.file("real/e.png")).size(), 3u);
    for (const char* name : {"l.runs", "l.vrn", "l.png", "e.png"}) EXPECT_TRUE(fs::is_symlink(dir.file(name)));

    // A directory in an output's place is refused and stays.
    fs::create_directory(dir.file("d.png"));
    EXPECT_EQ(shell(dir.path(), render + " --png d.png"), 1);
    EXPECT_TRUE(fs::is_directory(dir.file("d.png")));
}

TEST(FilesHostile, TemporaryNamesArePrivate) {
    TempDir dir;
    ASSERT_EQ(shell(dir.path(), render + " --runs plain.runs -o plain.vrn --png plain.png"), 0);

    // Files planted at names a writer might pick are never followed.
    writeTextFile(dir.file("victim"), "keep me");
    for (const char* planted : {"out.runs.part", "out.png.tmp", "out.vrn.part", "out.vrn.tmp"})
        fs::create_symlink("victim", dir.file(planted));
    ASSERT_EQ(shell(dir.path(), render + " --runs out.runs -o out.vrn --png out.png"), 0);
    EXPECT_EQ(readTextFile(dir.file("victim")), "keep me");
    EXPECT_EQ(readBinaryFile(dir.file("out.runs")), readBinaryFile(dir.file("plain.runs")));

    // Eight writers of the same three paths at once all succeed; the files are whole.
    const std::string many = "for i in 1 2 3 4 5 6 7 8; do (" + render +
                             " --runs same.runs -o same.vrn --png same.png || echo failed >> fails) & done; wait";
    ASSERT_EQ(shell(dir.path(), many), 0);
    EXPECT_FALSE(fs::exists(dir.file("fails"))) << readTextFile(dir.file(".sh.err"));
    EXPECT_EQ(readBinaryFile(dir.file("same.runs")), readBinaryFile(dir.file("plain.runs")));
    EXPECT_EQ(readBinaryFile(dir.file("same.png")), readBinaryFile(dir.file("plain.png")));
    EXPECT_EQ(readBinaryFile(dir.file("same.vrn")).size(), readBinaryFile(dir.file("plain.vrn")).size());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".vornax-write-"), std::string::npos) << entry.path();
}

TEST(FilesHostile, TheProgramStartsAtOnceBesideAFifoNamedTemp) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("temp.vrn").c_str(), 0644), 0);
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "snap info\nkey X\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countLines(run.log, "beep"), 1) << run.log;
    EXPECT_NE(readTextFile(dir.file("info.txt")).find("No Data Loaded"), std::string::npos);
    EXPECT_EQ(fs::status(dir.file("temp.vrn")).type(), fs::file_type::fifo);
}

}  // namespace

namespace {

TEST(FilesHostile, AQuitThatCannotKeepThePictureLeavesTheProgramOnTheInfoScreen) {
    TempDir dir;
    fs::create_directory(dir.file("temp.vrn"));
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nkey Q\nsnap after\nkey X\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countLines(logAfter(run.log, "key 51h"), "beep"), 1) << "the quit beeps: " << run.log;
    EXPECT_NE(readTextFile(dir.file("after.txt")).find("INFO Screen"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir.file("temp.vrn")));
}

}  // namespace
