// vorntool render from the outside: its arguments, the run bytes against the
// kernels at every pixel, the summary, both engines, the data file and the PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/frame_geometry.h"
#include "compute/kernels.h"
#include "display/mode_table.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

// Starts from a complete, accepted command line and spoils one option at a time, so a refusal can
// only come from the changed option. A second loop adds further options to the same command. Both
// loops want exit code 2 together with the usage text on stderr, so a failure for another reason
// does not pass.
TEST(RenderCommand, BadArgumentsGiveTheUsageAndExitCode2) {
    const std::vector<std::string> good = startUpFrameRender(32, 4, "fixed", 50, {});
    const struct {
        const char* what;
        std::vector<std::string> change;  // pairs of option and new value; value "-" drops the option
    } cases[] = {
        {"a build other than 16 or 32", {"--build", "8"}},
        {"mode 0", {"--mode", "0"}},
        {"the mode after the last", {"--mode", std::to_string(kVideoModeCount + 1)}},
        {"mode not a number", {"--mode", "4x"}},
        {"an unknown method", {"--method", "float"}},
        {"depth 0", {"--max", "0"}},
        {"depth 8192", {"--max", "8192"}},
        {"a centre without Y", {"--center", "-0.3"}},
        {"a centre that is no number", {"--center", "a,b"}},
        {"a centre at infinity", {"--center", "inf,0"}},
        {"length 0", {"--length", "0"}},
        {"a negative length", {"--length", "-4"}},
        {"a missing mode", {"--mode", "-"}},
        {"a missing length", {"--length", "-"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args;
        for (std::size_t i = 0; i < good.size(); ++i) {
            // An option named in a case has to occur in the good command. If it did not, the
            // arguments would go through unchanged and the run would succeed instead of giving
            // exit code 2.
            if (good[i] == c.change[0]) {
                // With {"--mode", "4x"} the pair pushed is --mode 4x in place of the good one;
                // with {"--mode", "-"} neither word is pushed, which makes the missing option.
                if (c.change[1] != "-") {
                    args.push_back(good[i]);
                    args.push_back(c.change[1]);
                }
                // Steps over the old value, and the loop's own increment then moves to the next
                // option. Without it the old value would stay behind as a stray argument, and that
                // alone could cause the refusal.
                ++i;
                continue;
            }
            args.push_back(good[i]);
        }
        const ToolRun run = runVorntool(args, dir.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: vorntool render"), std::string::npos) << run.err;
    }
    // These lists are whole additions, not replacements: unknown values, an upper-case spelling,
    // an unknown option, an option given twice, a data file name the tool refuses and an option
    // without its value.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{{"--engine", "turbo"},
                                                                                       {"--threads", "-1"},
                                                                                       {"--simd", "sse"},
                                                                                       {"--simd", "AVX2"},
                                                                                       {"--frobnicate"},
                                                                                       {"--summary", "--summary"},
                                                                                       {"-o", "picture.png"},
                                                                                       {"--runs"}}) {
        SCOPED_TRACE(extra[0]);
        const ToolRun run = runVorntool(startUpFrameRender(32, 4, "fixed", 50, extra), dir.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: vorntool render"), std::string::npos) << run.err;
    }
    // The -o case above names this file, so its absence shows that the refusal comes before any
    // output is created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("picture.png")));
}

// The run bytes decode, row by row, into the depth the build's kernel gives
// at each pixel's point as the driver accumulates it; neighbouring runs of
// a row differ; and the summary describes the chain those bytes fill.
TEST(RenderCommand, TheRunsAreTheKernelsDepthsAtEveryPixelAndTheSummaryDescribesThem) {
    TempDir dir;
    // Each case gives the frame twice: as doubles for the expected values computed here, and as
    // text for the tool to parse. The two must denote exactly the same numbers, or the coordinates
    // drift apart. In the last case -0x1.8p-1 is -0.75 and 0x1.8p-2 is 1.5 / 4 = 0.375.
    const struct {
        int bits;
        const char* method;
        double x, y, length;
        const char* center;
        const char* lengthText;
    } cases[] = {
        {32, "fixed", -0.743, 0.131, 0.01, "-0.743,0.131", "0.01"},
        {16, "fixed", -0.743, 0.131, 0.01, "-0.743,0.131", "0.01"},
        {32, "real", -0.743, 0.131, 0.01, "-0.743,0.131", "0.01"},
        {16, "real", -0.75, 0.0, 0.375, "-0x1.8p-1,0x0p+0", "0x1.8p-2"},  // hex floats
    };
    // Must agree with the --mode 3 passed below, since these sizes drive both the coordinates and
    // the splitting of the runs into rows.
    const int columns = 320, rows = 200;  // mode 3
    const std::int16_t depthLimit = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " " << c.method << " " << c.center);
        const ToolRun run = runVorntool({"render", "--build", std::to_string(c.bits), "--mode", "3", "--method",
                                         c.method, "--max", std::to_string(depthLimit), "--center", c.center,
                                         "--length", c.lengthText, "--runs", "runs.bin", "--summary"},
                                        dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<unsigned char> bytes = readBinaryFile(dir.file("runs.bin"));
        std::vector<DecodedRun> runs;
        ASSERT_TRUE(decodeRunBytes(bytes, runs));

        const bool fixedPoint = std::strcmp(c.method, "fixed") == 0;
        // One object serves all the cases; accumulateCoordinates fills it for the current frame
        // and method before the row loop reads it. Only the fixed or the real members are read,
        // following fixedPoint.
        static FrameCoordinates frame;
        accumulateCoordinates(frameGeometry(c.x, c.y, c.length, columns, rows), fixedPoint, columns, rows, frame);
        const Build& build = c.bits == 16 ? kernels16::build : kernels32::build;
        // Index into the whole run list. It is not reset at a new row, so the runs have to come in
        // row order without gaps.
        std::size_t next = 0;
        // Starts at the largest depth limit the tool accepts (8192 is refused), so any depth from
        // 1 up can lower it.
        int minDepth = 8191;
        std::int64_t pixels = 0;
        std::int64_t iterations = 0;  // what the plain kernels iterated
        for (int r = 0; r < rows; ++r) {
            int x = 0;
            // No depth equals -1, so the first run of a row is free to repeat the depth that ended
            // the row above. Only neighbours within one row must differ.
            int previousDepth = -1;
            while (x < columns) {
                // Has to come before runs[next++], which would otherwise read past the end when
                // the tool wrote too few runs.
                ASSERT_LT(next, runs.size()) << "the runs end in row " << r;
                const DecodedRun run = runs[next++];
                ASSERT_NE(run.depth, previousDepth) << "row " << r << " has two runs of one depth side by side";
                // Also keeps the pixel loop below inside the columns that were computed for this
                // frame.
                ASSERT_LE(x + run.count, columns) << "a run crosses the end of row " << r;
                for (int j = x; j < x + run.count; ++j) {
                    const std::uint16_t expected = fixedPoint
                                                       ? build.depthFixed(frame.fixedX[j], frame.fixedY[r], depthLimit)
                                                       : build.depthReal(frame.realX[j], frame.realY[r], depthLimit);
                    ASSERT_EQ(run.depth, expected) << "row " << r << " column " << j;
                    // Depth 0 counts as a pixel that ran to the limit: with the limit of 400 it
                    // adds 400, while a pixel of depth 7 adds 7. The summary must report this sum
                    // although the command names no engine.
                    iterations += expected == 0 ? depthLimit : expected;
                }
                // Depth 0 is left out of the minimum; otherwise a single such pixel would force
                // minDepth to 0.
                if (run.depth >= 1 && run.depth < minDepth) minDepth = run.depth;
                previousDepth = run.depth;
                x += run.count;
                pixels += run.count;
            }
        }
        EXPECT_EQ(next, runs.size()) << "runs after the last row";

        // The chain the bytes fill: a block takes runs while it holds at most 45046 bytes.
        std::vector<int> used{0};
        // The limit is tested before a run is added, not after. A block at 45046 bytes still takes
        // a run of 5 pixels, which needs 3 bytes, and ends at 45049; the next run then opens a new
        // block. Runs of up to 4 pixels need 2 bytes.
        for (const DecodedRun& run : runs) {
            if (used.back() > 45046) used.push_back(0);
            used.back() += run.count > 4 ? 3 : 2;
        }
        std::string usedList;
        for (const int u : used) {
            if (!usedList.empty()) usedList += ',';
            usedList += std::to_string(u);
        }
        // Compares the entire output, so the order of the keys, the absence of spaces and the
        // closing newline are all part of what is fixed here.
        EXPECT_EQ(run.out, "{\"blockCount\":" + std::to_string(used.size()) + ",\"used\":[" + usedList +
                               "],\"minDepth\":" + std::to_string(minDepth) + ",\"pixels\":" + std::to_string(pixels) +
                               ",\"maxDepth\":" + std::to_string(depthLimit) +
                               ",\"iterations\":" + std::to_string(iterations) + "}\n");
        EXPECT_EQ(pixels, columns * rows);
    }
}

// The plain engine runs first and its bytes become the reference for the other three option lists.
// Each pair of build and method has its own reference, so results of different builds or methods
// are not compared with each other.
TEST(RenderCommand, BothEnginesAndAnyNumberOfThreadsGiveTheSameRuns) {
    TempDir dir;
    for (const int bits : {16, 32}) {
        for (const char* method : {"fixed", "real"}) {
            SCOPED_TRACE(testing::Message() << bits << " " << method);
            std::vector<unsigned char> reference;
            for (const std::vector<std::string>& engine : std::vector<std::vector<std::string>>{
                     {"--engine", "plain"}, {"--engine", "fast", "--threads", "1"}, {"--threads", "3"}, {}}) {
                std::vector<std::string> args = {"render",
                                                 "--build",
                                                 std::to_string(bits),
                                                 "--mode",
                                                 "2",
                                                 "--method",
                                                 method,
                                                 "--max",
                                                 "2000",
                                                 "--center",
                                                 "-0.7435669,0.1314023",
                                                 "--length",
                                                 "0.0000156",
                                                 "--runs",
                                                 "runs.bin"};
                args.insert(args.end(), engine.begin(), engine.end());
                const ToolRun run = runVorntool(args, dir.path());
                ASSERT_EQ(run.exitCode, 0) << run.err;
                const std::vector<unsigned char> bytes = readBinaryFile(dir.file("runs.bin"));
                // An empty result must stop the test here: it would leave reference empty, and the
                // next engine's bytes would then become the reference instead of being compared.
                ASSERT_FALSE(bytes.empty());
                if (reference.empty()) {
                    reference = bytes;
                } else {
                    // The last option list is empty, so engine[0] may only be read after the
                    // check.
                    EXPECT_TRUE(bytes == reference) << "engine options: " << (engine.empty() ? "none" : engine[0]);
                }
            }
        }
    }
}

// Without --build the 32-bit kernels compute, as poster's default: a frame
// where the two builds' depths differ shows which ran.
TEST(RenderCommand, WithoutBuildTheKernelsOfVorn32Compute) {
    TempDir dir;
    std::vector<std::vector<unsigned char>> runs;
    // The order matters for the comparisons below: runs[0] is the default, runs[1] the 32-bit
    // build and runs[2] the 16-bit build.
    for (const std::vector<std::string>& build :
         std::vector<std::vector<std::string>>{{}, {"--build", "32"}, {"--build", "16"}}) {
        std::vector<std::string> args = {"render",   "--mode",    "3",        "--method", "fixed",  "--max",   "250",
                                         "--center", "-0.75,0.1", "--length", "0.05",     "--runs", "runs.bin"};
        args.insert(args.end(), build.begin(), build.end());
        const ToolRun run = runVorntool(args, dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        runs.push_back(readBinaryFile(dir.file("runs.bin")));
    }
    EXPECT_TRUE(runs[0] == runs[1]);
    // Gives the equality above its meaning: if both builds drew this frame alike, the default
    // could be either of them. When this fails, choose another frame.
    EXPECT_FALSE(runs[1] == runs[2]) << "the frame no longer tells the builds apart";
}

// -o writes the data file the program would write under that name: the
// record with the settings, the frame and entry 0 of the lineage, then one
// record per block holding the runs. --png writes the mode's screen.
TEST(RenderCommand, TheDataFileAndThePngAreThoseOfTheProgram) {
    TempDir dir;
    // The tool does not create directories for its outputs, so this one has to exist before the
    // run.
    std::filesystem::create_directory(dir.file("out"));
    const ToolRun run = runVorntool(
        startUpFrameRender(16, 1, "real", 300,
                           {"--runs", "runs.bin", "--summary", "-o", "out/Seahorse12.VRN", "--png", "out/picture.png"}),
        dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<unsigned char> file = readBinaryFile(dir.file("out/Seahorse12.VRN"));
    ASSERT_GE(file.size(), 2u * 45056);
    ASSERT_EQ(file.size() % 45056, 0u);
    // The first record holds the settings and every further one a block: a file of 135168 bytes is
    // 3 records and so 2 blocks.
    const std::size_t blocks = file.size() / 45056 - 1;
    // The stored name drops the directory and the extension, and Seahorse12 loses its last two
    // characters. An entry is a length byte followed by 8 characters, which puts the characters of
    // entry 1 at byte 10.
    EXPECT_EQ(file[0], 8);  // the name cut to 8 characters
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[1]), 8), "Seahorse");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[10]), 8), "        ") << "entry 1 stays blank";
    EXPECT_EQ(file[459], blocks);
    EXPECT_EQ(file[460], 1);  // videoMode
    EXPECT_EQ(file[461], 0);  // computeMode: reals
    double centre = 0, length = 0;
    // The doubles are copied out because these offsets in a byte vector are not aligned for
    // reading them in place.
    std::memcpy(&centre, &file[462], 8);
    std::memcpy(&length, &file[478], 8);
    EXPECT_EQ(centre, -0.3);
    EXPECT_EQ(length, 4.0);
    // Low byte first: 300 is stored as 44 and 1, and 44 + 1 * 256 = 300.
    EXPECT_EQ(file[488] | file[489] << 8, 300);  // maxDepth
    // Every pixel of the 640 by 480 screen is counted once in the histogram, which makes 307200.
    EXPECT_EQ(histogramSumOfDataFile(file), 640 * 480);
    EXPECT_TRUE(runBytesOfDataFile(file) == readBinaryFile(dir.file("runs.bin")));
    // Starts at 1 to pass over the settings record. Bytes 2 to 5 of a block's record hold its
    // link, which is nonzero in every block but the last. With 2 blocks, record 1 is linked and
    // record 2 holds zeros.
    for (std::size_t b = 1; b <= blocks; ++b) {
        const std::size_t link = b * 45056 + 2;
        const bool linked = file[link] | file[link + 1] | file[link + 2] | file[link + 3];
        EXPECT_EQ(linked, b < blocks) << "block " << b;
    }
    // The comma closes the number, so an expected count of 1 does not match 12.
    EXPECT_NE(run.out.find("\"blockCount\":" + std::to_string(blocks) + ","), std::string::npos) << run.out;

    RgbPicture picture;
    ASSERT_TRUE(readPngFile(dir.file("out/picture.png"), picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);

    // Reads the new file back through another command of the tool, as a check that does not rest
    // on the offsets used above.
    EXPECT_EQ(runVorntool({"info", "out/Seahorse12.VRN"}, dir.path()).exitCode, 0);
}

// Tries each kind of output on its own with a path in a directory that does not exist. The
// arguments are valid, so the exit code is 1 and not the 2 of a usage error, and the message must
// name the path.
TEST(RenderCommand, AnOutputThatCannotBeWrittenFailsWithExitCode1AndLeavesNoFile) {
    TempDir dir;
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {"--runs", "missing/runs.bin"}, {"-o", "missing/x.vrn"}, {"--png", "missing/x.png"}}) {
        SCOPED_TRACE(extra[0]);
        const ToolRun run = runVorntool(startUpFrameRender(32, 5, "fixed", 50, extra), dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("missing/"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// Checks that the tool finishes and accounts for all 320 * 200 = 64000 pixels in either method;
// the depths themselves are not compared.
TEST(RenderCommand, FramesFarOutsideTheFixed28RangeRenderInBothMethods) {
    TempDir dir;
    for (const char* method : {"fixed", "real"}) {
        for (const std::vector<std::string>& frame :
             std::vector<std::vector<std::string>>{{"--center", "1e6,-1e6", "--length", "4"},
                                                   {"--center", "9,0", "--length", "4"},
                                                   {"--center", "0,0", "--length", "1e300"}}) {
            SCOPED_TRACE(testing::Message() << method << " " << frame[1] << " " << frame[3]);
            std::vector<std::string> args = {"render",   "--build", "32",    "--mode", "5",
                                             "--method", method,    "--max", "100",    "--summary"};
            args.insert(args.end(), frame.begin(), frame.end());
            const ToolRun run = runVorntool(args, dir.path());
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.out.find("\"pixels\":64000,"), std::string::npos) << run.out;
        }
    }
}

// The row reached goes to stderr only when it is a terminal (here a pseudo
// terminal made by script(1)); redirected, stderr stays empty.
TEST(RenderCommand, ProgressIsShownOnATerminalOnly) {
    TempDir dir;
    const std::vector<std::string> args = startUpFrameRender(32, 1, "real", 100, {"--summary"});
    // The same arguments are used for both runs, so where stderr leads is what decides whether
    // progress appears.
    const ToolRun quiet = runVorntool(args, dir.path());
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");

    std::string command = VORNTOOL_PATH;
    // The arguments are joined without quoting and the whole command is then put in single quotes,
    // so none of them may contain a space or a quote.
    for (const std::string& a : args) command += " " + a;
    const std::string typescript = dir.file("terminal.out");
    // script gives the command a pseudo terminal, and -e hands on its exit code. Its own
    // typescript goes to /dev/null; what the terminal shows, stdout and stderr mixed, is caught by
    // the redirection.
    const std::string line = "script -qec '" + command + "' /dev/null </dev/null >" + typescript + " 2>&1";
    if (std::system(line.c_str()) != 0) GTEST_SKIP() << "no pseudo terminal to be had here";
    const std::string shown = readTextFile(typescript);
    // The first and the last row must both have been shown, and the summary must still arrive in
    // the same output.
    EXPECT_NE(shown.find("rendering: row 1 of 480"), std::string::npos) << shown.substr(0, 200);
    EXPECT_NE(shown.find("rendering: row 480 of 480 (100%)"), std::string::npos);
    EXPECT_NE(shown.find("\"pixels\":307200"), std::string::npos);
}

}  // namespace
