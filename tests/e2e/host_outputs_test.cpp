// Every output checked against every input before anything is written: a
// flight's frames against its data files and lineage parents, through links;
// the programs' snaps, W and temp.vrn against their script, log and printer
// file; and standard output, which is an output too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/host_shell.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

namespace fs = std::filesystem;

// ---- a flight's frames ----

TEST(HostOutputs, AFlightNeverWritesAFrameThroughALinkToOneOfItsFiles) {
    TempDir dir;
    renderInto(dir, "X.vrn");
    renderInto(dir, "P.vrn", "-0.74,0.13");
    renderInto(dir, "C.vrn", "-0.74,0.1");
    setParentName(dir, "C.vrn", "P");
    struct Case {
        std::string command, frame, file;  // the frame that is a link, and the file it leads to
        bool video = false;
    };
    const std::string flight = vorntool + " flight ";
    const std::vector<Case> cases = {
        {flight + "X.vrn X.vrn -o d --frames 3 --size 8x6", "frame00002.png", "X.vrn"},
        {flight + "P.vrn X.vrn -o d --range 2:3 --frames 3 --size 8x6", "frame00003.png", "P.vrn"},
        {flight + "C.vrn -o d --frames 2 --size 8x6", "frame00001.png", "P.vrn"},  // a lineage parent
        {flight + "X.vrn X.vrn -o d --frames 2 --size 8x6 --video v.mp4", "frame00002.png", "X.vrn", true},
    };
    for (const Case& c : cases) {
        if (c.video && !hasFfmpeg()) continue;
        fs::remove_all(dir.file("d"));
        fs::create_directory(dir.file("d"));
        fs::create_symlink("../" + c.file, dir.file("d/" + c.frame));
        const std::vector<unsigned char> kept = readBinaryFile(dir.file(c.file));
        const Shell run = shell(dir, c.command);
        EXPECT_EQ(run.exitCode, 2) << c.command << run.err;
        EXPECT_NE(run.err.find("d/" + c.frame + " (frame "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("is the same file as " + c.file), std::string::npos) << run.err;
        EXPECT_EQ(readBinaryFile(dir.file(c.file)), kept) << c.command;
        EXPECT_EQ(fs::directory_iterator(dir.file("d"))->path().filename(), c.frame);  // nothing else written
        EXPECT_FALSE(fs::exists(dir.file("v.mp4")));
    }
    // A frame that is a file of its own is replaced, as it always was.
    fs::remove(dir.file("d/frame00002.png"));
    writeTextFile(dir.file("d/frame00002.png"), "old");
    const Shell again = shell(dir, flight + "X.vrn X.vrn -o d --frames 2 --size 8x6");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(readTextFile(dir.file("d/frame00002.png")), "old");
}

// ---- the programs' own files ----

TEST(HostOutputs, TheProgramsRefuseAtTheStartToWriteOverTheirOwnFiles) {
    struct Case {
        std::string program, options, script;
        std::string message;  // what stderr holds, after the program's name
    };
    const std::string picture = "key G\nkey Q\n";
    const std::vector<Case> cases = {
        {vorn32, "--log log.txt", "key G\nsnap log\nkey Q\n",
         "s.txt:2: snap log: log.txt is the same file as --log log.txt: nothing is written"},
        {vorn16, "", "key G\nsnap s\nkey Q\n",
         "s.txt:2: snap s: s.txt is the same file as --script s.txt: nothing is written"},
        {vorn32, "--log log.txt", "snap shot\nkey G\nkey Q\n",  // shot.png leads to the log
         "s.txt:1: snap shot: shot.png is the same file as --log log.txt: nothing is written"},
        {vorn32, "--printer p/../page.prn", "key G\nsnap page\nkey Q\n", ""},  // page.txt and .png are no page.prn
        {vorn32, "--log temp.vrn", picture,
         "--log temp.vrn is the same file as temp.vrn, where the picture is kept at the end: nothing is written"},
        {vorn16, "--log TEMP.VRN", picture,
         "--log TEMP.VRN is the same file as temp.vrn, where the picture is kept at the end: nothing is written"},
        {vorn32, "--printer temp.vrn", picture,
         "--printer temp.vrn is the same file as temp.vrn, where the picture is kept at the end: nothing is written"},
        {vorn32, "--printer kept", picture,
         "--printer kept is the same file as temp.vrn, where the picture is kept at the end: nothing is written"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir.file("p"));
        const HeadlessRun first = runHeadless(VORN32_PATH, dir.path(), picture);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::vector<unsigned char> temp = readBinaryFile(dir.file("temp.vrn"));
        fs::create_symlink("log.txt", dir.file("shot.png"));
        fs::create_symlink("temp.vrn", dir.file("kept"));
        writeTextFile(dir.file("s.txt"), c.script);
        const Shell run = shell(dir, c.program + " --headless --script s.txt " + c.options);
        if (c.message.empty()) {
            EXPECT_EQ(run.exitCode, 0) << c.options << run.err;
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << c.options << run.err;
        EXPECT_NE(run.err.find(": " + c.message + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(readTextFile(dir.file("s.txt")), c.script);
        EXPECT_EQ(readBinaryFile(dir.file("temp.vrn")), temp) << c.options;
        EXPECT_FALSE(fs::exists(dir.file("log.txt"))) << c.options;  // nothing was started
        EXPECT_FALSE(fs::exists(dir.file("TEMP.VRN")) && !fs::equivalent(dir.file("TEMP.VRN"), dir.file("temp.vrn")));
    }
}

// A name typed at W cannot be known at the start: it is refused as a file
// that cannot be written, and the log or printer file it names stays whole.
TEST(HostOutputs, WOfTheLogOrThePrinterFileIsAFileThatCannotBeWritten) {
    struct Case {
        std::string options, typed, kept, log;  // the file W names, and the run's log
    };
    const std::string page =
        "\x1B"
        "E\x0C";
    for (const Case& c : std::vector<Case>{{"--log EV.VRN", "ev", "EV.VRN", "EV.VRN"},
                                           {"--log ev.vrn", "EV.VRN", "ev.vrn", "ev.vrn"},
                                           {"--log w.log --printer PAGE.vrn", "page", "PAGE.vrn", "w.log"}}) {
        TempDir dir;
        writeTextFile(dir.file("PAGE.vrn"), page);
        writeTextFile(dir.file("s.txt"), "key G\nkey F\nkey W\ntype " + c.typed + "\nkey Enter\nkey Q\n");
        const Shell run = shell(dir, vorn32 + " --headless --script s.txt " + c.options);
        EXPECT_EQ(run.exitCode, 0) << c.options << run.err;
        const std::string log = readTextFile(dir.file(c.log));
        EXPECT_EQ(log.rfind("mode ", 0), 0u) << c.options;                 // the log is still the log
        EXPECT_EQ(readTextFile(dir.file("PAGE.vrn")), page) << c.options;  // W wrote no file over it
        // W beeps, as at any file it cannot write, and makes nothing.
        const std::string afterName = logAfter(log, "key 0Dh");
        EXPECT_EQ(afterName.rfind("beep\n", 0), 0u) << afterName;
        EXPECT_EQ(afterName.find("create " + c.kept), std::string::npos) << afterName;
        EXPECT_NE(afterName.find("saved temp.vrn"), std::string::npos) << afterName;
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    }
}

// ---- standard output ----

TEST(HostOutputs, AFailedStandardOutputIsExit1WithTheReason) {
    TempDir dir;
    renderInto(dir, "X.vrn");
    const std::string summary =
        vorntool + " render --build 32 --mode 3 --method real --max 40 --center -0.5,0 --length 3 --summary";
    struct Case {
        std::string command, reason;
    };
    const std::string full = "No space left on device";
    const std::vector<Case> cases = {
        {vorntool + " info X.vrn >/dev/full", full},
        {summary + " >/dev/full", full},
        {vorntool + " --version >/dev/full", full},
        {vorntool + " --help >/dev/full", full},
        {vorntool + " info --help >/dev/full", full},
        {vorn32 + " --version >/dev/full", full},
        {vorn16 + " --version >/dev/full", full},
        {vorn32 + " --help >/dev/full", full},
        // A full disk: the report cannot be written past the file-size limit.
        {"set -o pipefail; { ulimit -f 0; exec " + vorntool + " info X.vrn >report.txt; } 2>&1 | cat >&2",
         "File too large"},
        {vorntool + " info X.vrn >&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        const Shell run = shell(dir, c.command);
        EXPECT_EQ(run.exitCode, 1) << c.command << run.err;
        EXPECT_NE(run.err.find("cannot write the standard output: " + c.reason + "\n"), std::string::npos)
            << c.command << run.err;
    }
    // What fits is written as before.
    const Shell report = shell(dir, vorntool + " info X.vrn >report.txt");
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_NE(readTextFile(dir.file("report.txt")).find("Counts"), std::string::npos);
}

}  // namespace
