// The programs at the host's edges: FIFOs nobody reads, file-size and stack
// limits, a hang-up, outputs named like inputs, ffmpeg's protocol names and
// lineage names that are no DOS names. Each case ends in a message and an
// exit code, never in a wait, a death or a lost file.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/screen_record.h"
#include "tests/e2e/host_shell.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

namespace fs = std::filesystem;

// ---- FIFOs nobody reads ----

TEST(HostEdges, ALogFifoNobodyReadsIsAUsageErrorAtOnce) {
    // Opening a FIFO for writing normally blocks until a reader opens the other end, so a plain
    // open of the log would hang the run before its first key. The test wants the missing reader
    // noticed at startup and reported as a usage error, exit code 2, by both programs.
    for (const char* program : {VORN32_PATH, VORN16_PATH}) {
        TempDir dir;
        ASSERT_EQ(mkfifo(dir.file("log.fifo").c_str(), 0644), 0);
        writeTextFile(dir.file("s.txt"), "key X\n");
        const Shell run = shell(dir, quoted(program) + " --headless --script s.txt --log log.fifo");
        EXPECT_EQ(run.exitCode, 2) << program << run.err;
        const std::string name = fs::path(program).filename().string();
        // The whole of stderr is compared, not searched, so a second message or a changed prefix
        // fails too. The prefix is the binary's own file name, taken from its path.
        EXPECT_EQ(run.err, name + ": --log log.fifo: a FIFO that nobody reads\n");
    }
}

TEST(HostEdges, APrinterFifoNobodyReadsIsAPrinterErrorAtThePrint) {
    const std::string print = "key G\nkey CtrlPrtSc\nkey Q\n";
    // Two ways to the same FIFO. Planted, it already sits under vornax.prn, the name a print goes
    // to when no --printer is given; otherwise the option names it. Both must behave alike, so a
    // default name gets no shortcut past the check.
    for (const bool planted : {false, true}) {
        TempDir dir;
        const std::string fifo = planted ? "vornax.prn" : "printer.fifo";
        ASSERT_EQ(mkfifo(dir.file(fifo).c_str(), 0644), 0);
        writeTextFile(dir.file("s.txt"), print);
        const Shell run = shell(dir, vorn32 + " --headless --script s.txt --log log.txt" +
                                         (planted ? std::string() : " --printer printer.fifo"));
        EXPECT_EQ(run.exitCode, 0) << fifo << run.err;
        const std::string log = readTextFile(dir.file("log.txt"));
        // The log line of the CtrlPrtSc key splits the log in two: before it no printer error may
        // stand, from it on both the error and the beep must. An ASSERT, because npos would make
        // the searches below meaningless.
        const std::size_t printKey = log.find("key 00h 72h\n");
        ASSERT_NE(printKey, std::string::npos) << log;
        // Nothing at the start; the print finds no reader, logs it and beeps.
        EXPECT_EQ(log.substr(0, printKey).find("printer error"), std::string::npos) << log;
        EXPECT_NE(log.find("printer error", printKey), std::string::npos) << log;
        EXPECT_NE(log.find("beep", printKey), std::string::npos) << log;
        // The path must still be a FIFO afterwards. Output written to a temporary file and renamed
        // into place would have left a regular file here.
        EXPECT_EQ(fs::status(dir.file(fifo)).type(), fs::file_type::fifo);
    }
}

// ---- limits ----

TEST(HostEdges, PastTheFileSizeLimitAQuitKeepsThePictureOnTheScreen) {
    TempDir dir;
    // The snap comes after Q, so after.txt can exist only if the failed save left the program
    // running. X then ends the run.
    writeTextFile(dir.file("s.txt"), "key G\nkey Q\nsnap after\nkey X\n");
    // The limit holds for each file by itself: the log and the snap must fit under it while the
    // picture does not. A write past it raises SIGXFSZ, which kills by default; a program that
    // ignores the signal gets the error EFBIG from the write instead. Signal 25 on common Linux
    // machines gives the shell's 128 + 25 = 153.
    const Shell run = shell(dir, "ulimit -f 20; exec " + vorn32 + " --headless --script s.txt --log log.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;  // not 153, the death by SIGXFSZ
    const std::string log = readTextFile(dir.file("log.txt"));
    EXPECT_EQ(countLines(log, "saved temp.vrn"), 0) << log;
    EXPECT_NE(readTextFile(dir.file("after.txt")).find("INFO Screen"), std::string::npos);  // Q stayed
    EXPECT_FALSE(fs::exists(dir.file("temp.vrn")));
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

TEST(HostEdges, PastTheFileSizeLimitVorntoolFailsWithExit1AndLeavesNothing) {
    TempDir dir;
    // The input is rendered before any limit is set. The ulimit below changes only the shell that
    // runs it and what that shell starts, so this process and the next round are unaffected.
    renderInto(dir, "A.vrn");
    const std::string render =
        vorntool + " render --build 32 --mode 5 --method fixed --max 30 --center -0.3,0 --length 4";
    // One command for each way vorntool makes a file: picture, runs and PNG from a render, then
    // export and poster. All outputs are named B with some extension, so one search for the
    // message fits them all.
    for (const std::string& command :
         {render + " -o B.vrn", render + " --runs B.runs", render + " --png B.png", vorntool + " export A.vrn B.png",
          vorntool + " poster A.vrn -o B.png --size 400x300"}) {
        const Shell run = shell(dir, "ulimit -f 1; exec " + command);
        EXPECT_EQ(run.exitCode, 1) << command << run.err;
        // Each says why, in the system's words.
        EXPECT_NE(run.err.find("cannot write B."), std::string::npos) << run.err;
        // These are the system's words for EFBIG. They can appear only if the program outlived
        // SIGXFSZ and looked at the result of its write.
        EXPECT_NE(run.err.find(": File too large"), std::string::npos) << command << run.err;
        EXPECT_FALSE(fs::exists(dir.file("B.vrn")) || fs::exists(dir.file("B.runs")) || fs::exists(dir.file("B.png")));
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{}) << command;
    }
}

TEST(HostEdges, WithA64KStackTheProgramsAndInfoRun) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's own frames need more than a 64 KB stack";
#endif
    TempDir dir;
    writeTextFile(dir.file("s.txt"), "key G\nkey Q\n");
    // Both programs run in one folder and share temp.vrn, so the second starts with the first
    // one's picture there, and the info command below reads what is left after both.
    for (const char* program : {VORN32_PATH, VORN16_PATH}) {
        const Shell run = shell(dir, "ulimit -s 64; exec " + quoted(program) + " --headless --script s.txt");
        EXPECT_EQ(run.exitCode, 0) << program << run.err;
    }
    const Shell info = shell(dir, "ulimit -s 64; exec " + vorntool + " info temp.vrn");
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Counts"), std::string::npos) << info.out;
}

// ---- a hang-up ----

// A windowed run (SDL's dummy video driver) that gets `signal` once its
// picture from temp.vrn is on the screen: the exit code, stderr and the log.
Shell windowedRunEndedBy(const TempDir& dir, const std::string& signal) {
    // The loop below counts lines in window.log. A log left by an earlier call would already hold
    // them, and the signal would go out before the new run had shown its picture.
    fs::remove(dir.file("window.log"));  // the run's own log is waited for
    // The loop waits for the second "mode 10h" line, at most 200 rounds of 0.02 s, about 4 s of
    // sleeping, and stops early if the program has died. The program's exit code is echoed, so it
    // arrives in the result's out; the result's exitCode is that of the closing cat, which hands
    // the program's stderr on.
    return shell(dir, "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + vorn32 +
                          " --log window.log 2>window.err & pid=$!; i=0; "
                          "while [ $i -lt 200 ] && [ \"$(grep -c \"^mode 10h\" window.log 2>/dev/null)\" != 2 ]; do "
                          "kill -0 $pid 2>/dev/null || break; sleep 0.02; i=$((i+1)); done; kill -" +
                          signal + " $pid; wait $pid; echo $?; cat window.err >&2");
}

TEST(HostEdges, AHangUpClosesTheWindowAsSigtermDoesAndKeepsThePicture) {
    TempDir dir;
    const HeadlessRun first = runHeadless(VORN32_PATH, dir.path(), "key G\nkey Q\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<unsigned char> kept = readBinaryFile(dir.file("temp.vrn"));
    // The TERM run goes first and is the yardstick: its exit code and stderr are what the HUP run
    // is compared with. It also shows whether a window can be opened here at all.
    const Shell term = windowedRunEndedBy(dir, "TERM");
    if (term.err.find("cannot open a window") != std::string::npos) GTEST_SKIP() << term.err;
    // Read now, because the next windowed run deletes window.log before it starts.
    const std::string termLog = readTextFile(dir.file("window.log"));
    // The TERM run has saved temp.vrn itself. Putting the first bytes back gives both runs the
    // same start, so the final comparison judges the HUP run alone.
    fs::remove(dir.file("temp.vrn"));
    writeTextFile(dir.file("temp.vrn"), std::string(kept.begin(), kept.end()));
    const Shell hangUp = windowedRunEndedBy(dir, "HUP");
    // A program that did not handle SIGHUP would give 128 + 1 = 129 here.
    EXPECT_EQ(hangUp.out, "0\n") << hangUp.err;
    EXPECT_EQ(hangUp.out, term.out);
    EXPECT_EQ(hangUp.err, term.err);
    const std::string log = readTextFile(dir.file("window.log"));
    EXPECT_EQ(countLines(log, "quit"), 1) << log;
    EXPECT_EQ(countLines(log, "saved temp.vrn"), 1) << log;
    EXPECT_EQ(countLines(termLog, "saved temp.vrn"), 1) << termLog;
    EXPECT_EQ(readBinaryFile(dir.file("temp.vrn")), kept);
}

// ---- an output never replaces an input ----

TEST(HostEdges, AnOutputThatIsAnInputOrAnotherOutputIsAUsageError) {
    TempDir dir;
    renderInto(dir, "X.vrn");
    const std::vector<unsigned char> picture = readBinaryFile(dir.file("X.vrn"));
    writeTextFile(dir.file("s.txt"), "key X\n");
    writeTextFile(dir.file("page.prn"),
                  "\x1B"
                  "E\x0C");
    fs::create_symlink("X.vrn", dir.file("link.vrn"));
    const std::string render =
        vorntool + " render --build 32 --mode 5 --method fixed --max 30 --center -0.3,0 --length 4";
    struct Case {
        std::string command, first, second;  // the two names the message gives
    };
    // The pairs cover an output against an input, against another output and against a flight's
    // own frame. Spellings differ on purpose: a link, a leading ./ and sub/../new.runs, which
    // leads to new.runs. Y.vrn, new.runs and l.txt do not exist yet, so such pairs must be matched
    // by where the names lead, not by comparing files on the disk.
    const std::vector<Case> cases = {
        {vorntool + " export X.vrn X.vrn", "X.vrn", "X.vrn"},
        {vorntool + " export X.vrn link.vrn", "link.vrn", "X.vrn"},
        {vorntool + " poster X.vrn -o ./X.vrn", "./X.vrn", "X.vrn"},
        {vorntool + " print-preview page.prn page.prn", "page.prn", "page.prn"},
        {render + " -o Y.vrn --png Y.vrn", "Y.vrn", "Y.vrn"},
        {render + " --runs new.runs --png sub/../new.runs", "sub/../new.runs", "new.runs"},
        {vorntool + " flight X.vrn X.vrn -o d --frames 3 --video X.vrn", "X.vrn", "X.vrn"},
        {vorntool + " flight X.vrn X.vrn -o d --frames 3 --video d/frame00002.png", "d/frame00002.png",
         "d/frame00002.png"},
        {vorn32 + " --headless --script s.txt --log s.txt", "--log s.txt", "--script s.txt"},
        {vorn32 + " --headless --script s.txt --log l.txt --printer ./l.txt", "--printer ./l.txt", "--log l.txt"},
    };
    // The path sub/../new.runs resolves on the host only if sub exists, so the folder is made
    // before the commands run.
    fs::create_directory(dir.file("sub"));
    for (const Case& c : cases) {
        const Shell run = shell(dir, c.command);
        EXPECT_EQ(run.exitCode, 2) << c.command << run.err;
        EXPECT_NE(run.err.find(c.first + " "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("is the same file as"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.second), std::string::npos) << run.err;
        EXPECT_EQ(readBinaryFile(dir.file("X.vrn")), picture) << c.command;
        EXPECT_EQ(readTextFile(dir.file("s.txt")), "key X\n") << c.command;
        EXPECT_EQ(readTextFile(dir.file("page.prn")),
                  "\x1B"
                  "E\x0C")
            << c.command;
        // The flight's folder d is in the list too: the check has to come before even a folder is
        // made.
        for (const char* made : {"Y.vrn", "new.runs", "l.txt", "d"}) EXPECT_FALSE(fs::exists(dir.file(made))) << made;
    }
    // A device stays a place to write into, as often as asked.
    const Shell devices = shell(dir, render + " --runs /dev/null --png /dev/null");
    // Both options name the same /dev/null, which a bare same-file check would refuse. Nothing is
    // lost by writing to a device twice.
    EXPECT_EQ(devices.exitCode, 0) << devices.err;
    // Two inputs may be one file.
    const Shell twice = shell(dir, vorntool + " flight X.vrn link.vrn -o d --frames 2 --size 8x6");
    EXPECT_EQ(twice.exitCode, 0) << twice.err;
}

// ---- ffmpeg ----

TEST(HostEdges, TheVideoGoesWhereTheUserSaidWhateverTheFolderIsCalled) {
    if (!hasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir;
    renderInto(dir, "FROM.vrn");
    renderInto(dir, "TO.vrn", "-0.74,0.13");
    // ffmpeg takes letters and digits before a colon as a protocol. Passed as it stands,
    // file:x/out.mp4 would be written to x/out.mp4, and run10:30/out.mp4 would ask for an unknown
    // protocol named run10.
    for (const std::string folder : {"file:x", "run10:30"}) {
        fs::create_directory(dir.file(folder));
        const Shell run = shell(
            dir, vorntool + " flight FROM.vrn TO.vrn -o f --frames 3 --size 32x24 --video " + folder + "/out.mp4");
        EXPECT_EQ(run.exitCode, 0) << folder << run.err;
        const std::vector<unsigned char> video = readBinaryFile(dir.file(folder + "/out.mp4"));
        // An ASSERT, since the next line reads bytes 4 to 7. An MP4 file starts with a four-byte
        // box size followed by the box type, ftyp.
        ASSERT_GT(video.size(), 100u) << folder;
        EXPECT_EQ(std::string(video.begin() + 4, video.begin() + 8), "ftyp");
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{}) << folder;
    }
}

TEST(HostEdges, AnInterruptedVideoEndsFfmpegAndLeavesNothing) {
    if (!hasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir;
    renderInto(dir, "FROM.vrn");
    renderInto(dir, "TO.vrn", "-0.74,0.13");
    // Stopped once ffmpeg has frames, long before the flight is done; then a
    // while for a writer that outlived vorntool to show itself.
    const Shell run = shell(dir, vorntool +
                                     " flight FROM.vrn TO.vrn -o f --frames 100000 --size 64x48 --video v.mp4 "
                                     "2>/dev/null & pid=$!; until [ -e f/frame00003.png ]; do sleep 0.01; done; "
                                     "encoder=$(pgrep -P $pid -x ffmpeg); kill -TERM $pid; wait $pid; echo $?; "
                                     "[ -n \"$encoder\" ] && echo encoder; kill -0 $encoder 2>/dev/null && echo alive; "
                                     "sleep 0.5");
    // 143 is 128 + 15, the death by SIGTERM. The word encoder proves that an ffmpeg child was
    // running when the signal came, without which the test would show nothing; alive would follow
    // if that child were still there once vorntool had ended.
    EXPECT_EQ(run.out, "143\nencoder\n") << run.err;
    EXPECT_FALSE(fs::exists(dir.file("v.mp4")));
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// ---- lineage names ----

TEST(HostEdges, TheFlightFollowsOnlyTheParentNamesThatPReads) {
    TempDir dir;
    // A file exists for each way the names below could be misread: P.vrn for a name cut at its
    // zero byte or at its space or point, the other two for names taken literally. A wrong reading
    // would therefore find a parent and the flight would succeed.
    renderInto(dir, "P.vrn");
    renderInto(dir, "P Q.vrn");
    renderInto(dir, "P.Q.vrn");
    renderInto(dir, "C.vrn", "-0.74,0.13");
    // The length 3 keeps the zero byte inside the name. Without it the string would end there and
    // be plain P, the valid name.
    for (const std::string& name : {std::string("P\0Q", 3), std::string("P Q"), std::string("P.Q")}) {
        setParentName(dir, "C.vrn", name);
        const ToolRun run = runVorntool({"flight", "C.vrn", "-o", "f", "--frames", "2", "--size", "8x6"}, dir.path());
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("none of the parent files of its lineage is beside it"), std::string::npos) << run.err;
        // P refuses the same name without touching a file.
        fs::copy_file(dir.file("C.vrn"), dir.file("temp.vrn"), fs::copy_options::overwrite_existing);
        const HeadlessRun p = runHeadless(VORN32_PATH, dir.path(), "key F\nkey P\nkey X\n");
        // The log may give the file with its folder or without, so both forms are counted and the
        // sum must be zero.
        EXPECT_EQ(countLines(p.log, "open " + dir.file("P.vrn")) + countLines(p.log, "open P.vrn"), 0) << p.log;
    }
    // The counterpart: the same picture with a valid parent name flies, so the refusals above came
    // from the names and not from the files.
    setParentName(dir, "C.vrn", "P");
    const ToolRun run = runVorntool({"flight", "C.vrn", "-o", "f", "--frames", "2", "--size", "8x6"}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The parent found is an input too: a video over it is refused.
    if (hasFfmpeg()) {
        const std::vector<unsigned char> parent = readBinaryFile(dir.file("P.vrn"));
        const ToolRun over =
            runVorntool({"flight", "C.vrn", "-o", "f", "--frames", "2", "--video", "P.vrn"}, dir.path());
        EXPECT_EQ(over.exitCode, 2) << over.err;
        EXPECT_NE(over.err.find("P.vrn (--video) is the same file as P.vrn"), std::string::npos) << over.err;
        EXPECT_EQ(readBinaryFile(dir.file("P.vrn")), parent);
    }
}

// ---- exact words ----

TEST(HostEdges, FpsTakesDigitsAndAPointAndASizeHasNoZeroSide) {
    TempDir dir;
    renderInto(dir, "A.vrn");
    // The first three and +5 are forms C's strtod accepts, as 5, 16, 10 and 5, all within the
    // range, so only a check of the characters refuses them. Then come a trailing space, a second
    // point and a point without digits; 0.5 and 1001 are well formed but just outside 1 to 1000.
    for (const char* fps : {" 5", "0x10", "1e1", "5 ", "+5", "1.2.3", ".", "0.5", "1001"}) {
        const ToolRun run =
            runVorntool({"flight", "A.vrn", "A.vrn", "-o", "d", "--frames", "2", "--fps", fps}, dir.path());
        EXPECT_EQ(run.exitCode, 2) << fps << run.err;
        EXPECT_NE(run.err.find("--fps takes a number from 1 to 1000"), std::string::npos) << run.err;
    }
    const ToolRun decimal = runVorntool(
        {"flight", "A.vrn", "A.vrn", "-o", "d", "--frames", "2", "--size", "8x6", "--fps", "12.5"}, dir.path());
    EXPECT_EQ(decimal.exitCode, 0) << decimal.err;
    for (const char* size : {"0x0", "0x5", "5x0"}) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"poster", "A.vrn", "-o", "p.png", "--size", size},
              std::vector<std::string>{"flight", "A.vrn", "A.vrn", "-o", "z", "--size", size}}) {
            const ToolRun run = runVorntool(command, dir.path());
            EXPECT_EQ(run.exitCode, 2) << command[0] << " " << size << run.err;
            EXPECT_NE(run.err.find("the size must be at least 1x1, not " + std::string(size)), std::string::npos)
                << run.err;
        }
    }
    // Checked after all sizes: neither the poster's file nor the flight's folder may be made
    // before the size is refused.
    EXPECT_FALSE(fs::exists(dir.file("p.png")));
    EXPECT_FALSE(fs::exists(dir.file("z")));
}

TEST(HostEdges, PrintPreviewReadsAPipeAsItReadsTheFile) {
    TempDir dir;
    const HeadlessRun print = runHeadless(VORN32_PATH, dir.path(), "key G\nkey CtrlPrtSc\nkey Q\n");
    ASSERT_EQ(print.exitCode, 0) << print.err;
    // The preview of the regular file is the reference that the piped one must match byte for
    // byte.
    const Shell file = shell(dir, vorntool + " print-preview vornax.prn file.png");
    ASSERT_EQ(file.exitCode, 0) << file.err;
    // The delay leaves the pipe open but empty when the preview starts. It must wait for the
    // writer and read to the end, not take an empty pipe for an empty file.
    const Shell pipe = shell(dir, "(sleep 0.2; cat vornax.prn) | " + vorntool + " print-preview /dev/stdin pipe.png");
    EXPECT_EQ(pipe.exitCode, 0) << pipe.err;
    EXPECT_EQ(pipe.out, "1 page\n");
    EXPECT_EQ(readBinaryFile(dir.file("pipe.png")), readBinaryFile(dir.file("file.png")));
    // A FIFO nobody writes into still fails at once.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // Opening a FIFO for reading normally blocks until a writer comes. Unlike the pipe above,
    // which has a writer that is merely slow, this one has none, so waiting would never end.
    const Shell fifo = shell(dir, vorntool + " print-preview fifo fifo.png");
    EXPECT_EQ(fifo.exitCode, 1);
    EXPECT_EQ(fifo.err, "vorntool print-preview: fifo is not a regular file, and nothing writes into it\n");
    EXPECT_FALSE(fs::exists(dir.file("fifo.png")));
}

TEST(HostEdges, TheBusyScriptMessageBeginsWithTheProgramsName) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN16_PATH, dir.path(), "key G\nkey A\nkey Q\n");
    EXPECT_EQ(run.exitCode, 3);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the name.
    EXPECT_EQ(run.err.rfind("vorn16: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("the program stayed busy for a minute of virtual time"), std::string::npos) << run.err;
}

// W takes a name with a character from 80h up (typed as code page 437's É),
// writes it as the host's UTF-8, the listing shows it, and R reads it back;
// a name outside the rule is one W refuses.
TEST(HostEdges, TheFileScreenListsWhatWWrites) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(),
                                        "key G\nkey F\nkey W\ntype CAFÉ\nkey Enter\nkey I\nkey F\nsnap listing\n"
                                        "key R\ntype CAFÉ\nkey Enter\nsnap read\nkey F\nkey W\ntype A+B\nkey Enter\n"
                                        "key Q\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir.file("CAFÉ.vrn")));
    EXPECT_NE(readTextFile(dir.file("listing.txt")).find("CAFÉ"), std::string::npos)
        << readTextFile(dir.file("listing.txt"));
    EXPECT_EQ(countLines(run.log, "open CAFÉ.vrn"), 1) << run.log;
    // A name the listing could not show is one W does not write.
    const std::string afterRead = run.log.substr(run.log.find("open CAF"));
    // The text searched begins where R opened the file, so the earlier, successful W cannot
    // satisfy or spoil the checks on A+B.
    EXPECT_EQ(afterRead.find("A+B"), std::string::npos) << afterRead;  // no file made
    EXPECT_NE(afterRead.find("beep"), std::string::npos) << afterRead;
    EXPECT_FALSE(fs::exists(dir.file("A+B.vrn")));
}

}  // namespace
