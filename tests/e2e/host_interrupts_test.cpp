// The programs when the host takes something away: a log whose reader goes,
// a print command given up at the end, a signal in the middle of a write.
// What they say is what happened, and nothing half-made is left.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/host_shell.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

namespace fs = std::filesystem;

// ---- readers that go away ----

// The log's reader reads the first line and goes; the print command keeps
// the run busy long enough for that. The run goes on without its log and
// keeps its picture.
TEST(HostInterrupts, ALogWhoseReaderGoesAwayStopsAndTheRunGoesOn) {
    struct Case {
        std::string program, name, log, tail;  // tail: after the command line
    };
    const std::vector<Case> cases = {
        {vorn32, "vorn32", ">(head -n 1 >/dev/null)", ""},
        {vorn16, "vorn16", "/dev/stdout", " | head -n 1 >/dev/null"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeTextFile(dir.file("s.txt"), "key G\nkey CtrlPrtSc\nkey Q\n");
        const Shell run = shell(dir, "set -o pipefail; " + c.program +
                                         " --headless --script s.txt --printer \"|sleep 0.3; cat >/dev/null\" --log " +
                                         c.log + c.tail);
        EXPECT_EQ(run.exitCode, 0) << c.name << run.err;  // not 141, the death by SIGPIPE
        EXPECT_NE(run.err.find(c.name + ": --log "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(": Broken pipe; the log stops here\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Broken pipe"), run.err.rfind("Broken pipe")) << run.err;  // said once
        EXPECT_TRUE(fs::exists(dir.file("temp.vrn"))) << c.name;
    }
}

// A printer file whose reader takes one byte and goes: the print is a
// printer error, as a printer that fails is, and the run goes on.
TEST(HostInterrupts, APrinterWhoseReaderGoesAwayIsAPrinterError) {
    TempDir dir;
    writeTextFile(dir.file("s.txt"), "key G\nkey CtrlPrtSc\nkey Q\n");
    const Shell run = shell(dir, vorn32 + " --headless --script s.txt --log log.txt --printer >(head -c 1 >/dev/null)");
    EXPECT_EQ(run.exitCode, 0) << run.err;  // not 141
    const std::string afterPrint = logAfter(readTextFile(dir.file("log.txt")), "key 00h 72h");
    EXPECT_NE(afterPrint.find("printer error\n"), std::string::npos) << afterPrint;
    EXPECT_NE(afterPrint.find("saved temp.vrn\n"), std::string::npos) << afterPrint;
}

// ---- a page never half-delivered ----

// The command takes its time before it reads; the run ends first and says
// the page was not delivered. By then the command (and what it started) is
// gone, so the page never arrives later.
TEST(HostInterrupts, APageReportedNotDeliveredNeverReachesThePrinter) {
    TempDir dir;
    // A wait no other process has, to find what is left of the command.
    const std::string wait = "sleep 29." + std::to_string(getpid());
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nkey CtrlPrtSc\nkey Q\n",
                                        {"--printer", "|" + wait + "; cat >got.prn"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("printer page 1 ("), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("was not delivered"), std::string::npos) << run.err;
    const Shell left = shell(dir, "pgrep -f \"^" + wait + "$\"");
    EXPECT_EQ(left.out, "") << "the command still runs";
    EXPECT_FALSE(fs::exists(dir.file("got.prn")));
}

// ---- a signal during a write ----

bool canTraceWrites() { return std::system("strace -f -qq -o /dev/null -e trace=fsync true 2>/dev/null") == 0; }

// The run is stopped by `signal` while a write's temporary file exists:
// strace holds every fsync for half a second, the shell waits for the
// temporary file and signals the program. The old temp.vrn stays whole and
// no temporary file is left.
TEST(HostInterrupts, ASignalDuringAWriteLeavesNoTemporaryFile) {
    if (!canTraceWrites()) GTEST_SKIP() << "strace cannot trace here";
    struct Case {
        std::string signal, script;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"TERM", "key G\nkey Q\n", 143},            // temp.vrn at Q
        {"INT", "key G\nsnap shot\nkey Q\n", 130},  // the snap
        {"HUP", "key G\nkey Q\n", 129},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const HeadlessRun first = runHeadless(VORN32_PATH, dir.path(), "key G\nkey Q\n");
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::vector<unsigned char> kept = readBinaryFile(dir.file("temp.vrn"));
        writeTextFile(dir.file("s.txt"), c.script);
        const Shell run =
            shell(dir, "strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=500000 " + vorn32 +
                           " --headless --script s.txt 2>/dev/null & tracer=$!; i=0; "
                           "until ls -a | grep -q vornax-write || [ $i -gt 1000 ]; do sleep 0.005; "
                           "i=$((i+1)); done; kill -" +
                           c.signal + " $(pgrep -P $tracer); wait $tracer; echo $?");
        EXPECT_EQ(run.out, std::to_string(c.exitCode) + "\n") << c.signal << run.err;
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{}) << c.signal;
        EXPECT_EQ(readBinaryFile(dir.file("temp.vrn")), kept) << c.signal;
        EXPECT_FALSE(fs::exists(dir.file("shot.txt"))) << c.signal;
    }
}

}  // namespace
