// vorntool poster and flight: pictures of any size computed again by the
// program's kernels in a file's colours, and zoom flights between frames.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "display/mode_table.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the vorntool poster and flight commands on data files made by its render command, and
// checks exit codes, messages and the pictures written. Most picture checks compare two routes to
// the same pixels: a poster against an export, against smaller renders or a finer poster, and a
// flight's end frames against posters. renderFile makes the inputs in a temporary directory,
// picture reads a PNG back, and samePixels or partEquals compares them. Other tests cover refused
// input, an interrupted run and the video made through ffmpeg. Paths passed to the tool are
// relative to the temporary directory, where it is run.
std::string size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// vorntool render of a frame into the data file `name`.
void renderFile(const TempDir& dir, const std::string& name, int bits, int mode, const char* method, int maxDepth,
                const std::string& center, const std::string& length) {
    std::vector<std::string> args = {"render",
                                     "--build",
                                     std::to_string(bits),
                                     "--mode",
                                     std::to_string(mode),
                                     "--method",
                                     method,
                                     "--max",
                                     std::to_string(maxDepth),
                                     "--center",
                                     center,
                                     "--length",
                                     length,
                                     "-o",
                                     name};
    const ToolRun run = runVorntool(args, dir.path());
    // A fatal check leaves this helper alone and not the test that called it. The failure is
    // recorded all the same, and the caller goes on without the file.
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

// A function that returns a value cannot use a fatal check, so an unreadable file is reported and
// an RgbPicture is still returned.
RgbPicture picture(const TempDir& dir, const std::string& name) {
    RgbPicture p;
    EXPECT_TRUE(readPngFile(dir.file(name), p)) << name;
    return p;
}

// The sizes are compared as well as the bytes, because 2x3 and 3x2 pictures have the same number
// of bytes.
bool samePixels(const RgbPicture& a, const RgbPicture& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The part of `p` from (x, y) of the size of `part`, compared with it.
bool partEquals(const RgbPicture& p, int x, int y, const RgbPicture& part) {
    // The bounds come first so that no row is read outside the larger picture. The rows are then
    // compared one at a time, three bytes to a pixel, because the same row starts at different
    // places in pictures of different widths.
    if (x + part.width > p.width || y + part.height > p.height) return false;
    for (int r = 0; r < part.height; ++r)
        if (!std::equal(part.pixel(0, r), part.pixel(0, r) + part.width * 3, p.pixel(x, y + r))) return false;
    return true;
}

// Export takes the pixels stored in the file, while poster computes them again, so equality shows
// that the two computations agree. The test goes through both builds and both methods for each
// mode of the table.
TEST(Poster, AtTheModeSizeItHasThePixelsOfExportInEveryModeBuildAndMethod) {
    TempDir dir;
    for (const VideoMode& mode : kVideoModes)
        for (const int bits : {16, 32})
            for (const char* method : {"real", "fixed"}) {
                SCOPED_TRACE(std::to_string(mode.number) + " " + std::to_string(bits) + " " + method);
                renderFile(dir, "PIC.vrn", bits, mode.number, method, 40, "-0.74,0.15", "0.6");
                ASSERT_EQ(runVorntool({"export", "PIC.vrn", "export.png"}, dir.path()).exitCode, 0);
                // The build has to be passed on: the 16-bit and 32-bit programs need not agree in
                // each pixel, and the comparison is with the one that made the file.
                const ToolRun poster =
                    runVorntool({"poster", "PIC.vrn", "-o", "poster.png", "--size",
                                 size(mode.graphics.width, mode.graphics.height), "--build", std::to_string(bits)},
                                dir.path());
                ASSERT_EQ(poster.exitCode, 0) << poster.err;
                EXPECT_TRUE(samePixels(picture(dir, "poster.png"), picture(dir, "export.png")));
            }
}

// A poster twice as wide and high as the mode, in a frame whose coordinates
// are exact binary fractions: each quarter is the frame the program computes
// at the mode's size, across the engine's tiles of columns and bands of rows.
TEST(Poster, EachQuarterOfADoubleSizePosterIsTheProgramsPictureOfThatQuarter) {
    TempDir dir;
    for (const char* method : {"real", "fixed"}) {
        SCOPED_TRACE(method);
        // Mode 1 is 640x480, so a length of 2.5 across gives a height of 1.875. Each quarter has
        // half the length, 1.25, and its center lies 0.625 to the side and 0.46875 up or down from
        // (-0.5, 0).
        renderFile(dir, "WHOLE.vrn", 32, 1, method, 60, "-0.5,0", "2.5");
        const ToolRun poster =
            runVorntool({"poster", "WHOLE.vrn", "-o", "poster.png", "--size", "1280x960"}, dir.path());
        ASSERT_EQ(poster.exitCode, 0) << poster.err;
        const RgbPicture whole = picture(dir, "poster.png");
        // The width is checked before the quarters, since a wrong size would make each of the four
        // comparisons fail with less to go on.
        ASSERT_EQ(whole.width, 1280);
        // The order is left to right and then top to bottom. The second coordinate grows
        // downwards, so the negative values belong to the upper half.
        const char* centers[4] = {"-1.125,-0.46875", "0.125,-0.46875", "-1.125,0.46875", "0.125,0.46875"};
        for (int q = 0; q < 4; ++q) {
            renderFile(dir, "Q.vrn", 32, 1, method, 60, centers[q], "1.25");
            ASSERT_EQ(runVorntool({"export", "Q.vrn", "quarter.png"}, dir.path()).exitCode, 0);
            // q % 2 selects the column and q / 2 the row: quarter 3 starts at pixel (640, 480).
            EXPECT_TRUE(partEquals(whole, (q % 2) * 640, (q / 2) * 480, picture(dir, "quarter.png"))) << q;
        }
    }
}

// Turns an sRGB byte into linear light from 0 to 1, with the straight segment for dark values and
// the power curve above it. Averages have to be taken on this scale.
double decode(std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
// The inverse of decode, rounded to a whole code but returned as a double for the comparison with
// a tolerance. The mean of black and white is 0.5 in linear light and gives 188, where averaging
// the bytes themselves would give about 128.
double encode(double linear) {
    const double s = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return std::round(std::clamp(s, 0.0, 1.0) * 255.0);
}

TEST(Poster, SupersamplingAveragesTheSamplesOfTheFinerPosterInLinearLight) {
    TempDir dir;
    renderFile(dir, "PIC.vrn", 32, 3, "real", 80, "-0.7435,0.1314", "0.02");
    // The fine poster has three times the width and height of the smooth one, so the pixel (x, y)
    // of the smooth one covers the 3x3 block starting at (3x, 3y) in the fine one.
    ASSERT_EQ(runVorntool({"poster", "PIC.vrn", "-o", "fine.png", "--size", "300x150"}, dir.path()).exitCode, 0);
    ASSERT_EQ(
        runVorntool({"poster", "PIC.vrn", "-o", "smooth.png", "--size", "100x50", "--supersample", "3"}, dir.path())
            .exitCode,
        0);
    const RgbPicture fine = picture(dir, "fine.png"), smooth = picture(dir, "smooth.png");
    ASSERT_EQ(smooth.width, 100);
    ASSERT_EQ(smooth.height, 50);
    int mixed = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            for (int c = 0; c < 3; ++c) {
                // The channels are handled separately, so a block may be uniform in red and mixed
                // in blue. The sum is taken over decoded values, and the flag compares the raw
                // bytes with the block's first sample.
                double sum = 0.0;
                bool uniform = true;
                for (int sy = 0; sy < 3; ++sy)
                    for (int sx = 0; sx < 3; ++sx) {
                        const std::uint8_t v = fine.pixel(3 * x + sx, 3 * y + sy)[c];
                        uniform = uniform && v == fine.pixel(3 * x, 3 * y)[c];
                        sum += decode(v);
                    }
                const int got = smooth.pixel(x, y)[c];
                // Nine equal samples must give back exactly their own code, so flat areas keep the
                // colours of the file. Rounding is tolerated for mixed blocks alone.
                if (uniform) {
                    ASSERT_EQ(got, fine.pixel(3 * x, 3 * y)[c]) << x << "," << y;
                } else {
                    ++mixed;
                    ASSERT_NEAR(got, encode(sum / 9), 1.0) << x << "," << y;  // float sums, one code at most
                }
            }
    // The count is of channel values, not pixels. In a frame of flat areas the averaging branch
    // would hardly be reached and the test would pass without testing it.
    EXPECT_GT(mixed, 100) << "the frame should have edges to smooth";
}

TEST(Poster, TheFileIsTheSameByteForByteOnAnyNumberOfThreads) {
    TempDir dir;
    renderFile(dir, "PIC.vrn", 32, 1, "fixed", 200, "-0.7435,0.1314", "0.02");
    // "1" has to come first: its pass writes t1.png, the reference for the later ones, and
    // compares that file with itself. The files are compared as bytes, so the compression must not
    // depend on the threads either.
    for (const char* threads : {"1", "3", "0"}) {
        const std::string name = std::string("t") + threads + ".png";
        ASSERT_EQ(runVorntool({"poster", "PIC.vrn", "-o", name, "--size", "900x700", "--supersample", "2", "--threads",
                               threads},
                              dir.path())
                      .exitCode,
                  0);
        EXPECT_EQ(readBinaryFile(dir.file(name)), readBinaryFile(dir.file("t1.png"))) << threads;
    }
}

TEST(Poster, TheDefaultIsFourTimesTheModeSizeAndTheOptionsOverrideTheFile) {
    TempDir dir;
    // Mode 5 is 320x200, and four times that is the 1280x800 expected below.
    renderFile(dir, "PIC.vrn", 16, 5, "fixed", 30, "-0.3,0", "4");
    ASSERT_EQ(runVorntool({"poster", "PIC.vrn", "-o", "big.png"}, dir.path()).exitCode, 0);
    EXPECT_EQ(picture(dir, "big.png").width, 1280);
    EXPECT_EQ(picture(dir, "big.png").height, 800);
    // --method and --max replace the file's: the result is that picture's export.
    renderFile(dir, "OTHER.vrn", 16, 5, "real", 55, "-0.3,0", "4");
    ASSERT_EQ(runVorntool({"export", "OTHER.vrn", "other.png"}, dir.path()).exitCode, 0);
    // PIC differs from OTHER in method and depth, so the export can be matched only if both
    // options take effect. Options are given in both spellings, with an equals sign and as two
    // arguments. The build is 16 as for OTHER.
    ASSERT_EQ(runVorntool({"poster", "PIC.vrn", "-o", "p.png", "--size=320x200", "--build", "16", "--method=real",
                           "--max", "55"},
                          dir.path())
                  .exitCode,
              0);
    EXPECT_TRUE(samePixels(picture(dir, "p.png"), picture(dir, "other.png")));
}

TEST(Poster, AFixedPointStepThatRoundsAwayIsReported) {
    TempDir dir;
    // The length is written as a hexadecimal floating-point number, exactly 2 to the power -20.
    // Over 2000 samples that leaves a step of about 4.8e-10.
    renderFile(dir, "DEEP.vrn", 32, 3, "fixed", 30, "-0.74,0.15", "0x1p-20");
    const ToolRun run = runVorntool({"poster", "DEEP.vrn", "-o", "p.png", "--size", "2000x1000"}, dir.path());
    // The message is a warning: the poster is still made and the exit code is 0.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("vorntool poster: the fixed-point method cannot resolve this frame at 2000x1000 samples: "
                           "its step rounds to zero; use --method real"),
              std::string::npos)
        << run.err;
    const ToolRun real =
        runVorntool({"poster", "DEEP.vrn", "-o", "p.png", "--size", "200x100", "--method", "real"}, dir.path());
    EXPECT_EQ(real.exitCode, 0);
    // With the real method the same frame must draw no message at all, so the whole error output
    // is compared with an empty string.
    EXPECT_EQ(real.err, "");
}

TEST(Poster, BadInputIsRefusedWithAClearMessageAndLeavesNoOutput) {
    TempDir dir;
    renderFile(dir, "PIC.vrn", 32, 3, "real", 20, "-0.3,0", "4");
    std::vector<unsigned char> bytes = readBinaryFile(dir.file("PIC.vrn"));
    // The copy holds the first 50000 bytes, so the source file has to be longer than that. The
    // unnamed stream closes at the end of the statement, before the tool opens the file.
    std::ofstream(dir.file("CUT.vrn"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 50000);
    fs::create_directory(dir.file("sub"));
    // Most cases name this file as their output. Its known text, compared after the loop, shows
    // that a refused run does not touch an existing file.
    writeTextFile(dir.file("keep.png"), "the old poster");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // Exit code 1 stands for files that cannot be read or written and 2 for a command line that is
    // wrong. The size 100000x10 is refused there because of the supersampling, which asks for
    // 1600000 samples across.
    const Case cases[] = {
        {{"MISSING.vrn", "-o", "keep.png"}, 1, "vorntool poster: MISSING.vrn: cannot be opened"},
        {{"CUT.vrn", "-o", "keep.png"}, 1, "vorntool poster: CUT.vrn: refused: "},
        {{"sub", "-o", "keep.png"}, 1, "vorntool poster: sub: is a directory"},
        {{"PIC.vrn", "-o", "keep.png", "--size", "0x10"}, 2, "vorntool poster: the size must be at least 1x1"},
        {{"PIC.vrn", "-o", "keep.png", "--size", "2000000x10"}, 2, "vorntool poster: a PNG is at most 1000000"},
        {{"PIC.vrn", "-o", "keep.png", "--size", "100000x10", "--supersample", "16"}, 2, "too wide for --supersample"},
        {{"PIC.vrn", "-o", "keep.png", "--size", "12x"}, 2, "vorntool poster: --size takes WxH"},
        {{"PIC.vrn", "-o", "keep.png", "--supersample", "0"}, 2, "vorntool poster: --supersample takes"},
        {{"PIC.vrn", "-o", "keep.png", "--frobnicate"}, 2, "vorntool poster: unknown option"},
        {{"PIC.vrn"}, 2, "vorntool poster: no output given"},
        {{"PIC.vrn", "-o", "sub"}, 1, "vorntool poster: sub: is a directory"},
        {{"PIC.vrn", "-o", "nowhere/p.png", "--size", "10x10"}, 1, "vorntool poster: cannot write nowhere/p.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"poster"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runVorntool(args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        // Searching backwards from position 0 can match at the start alone, so this tests that the
        // message begins with the command's name.
        EXPECT_EQ(run.err.rfind("vorntool poster: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(readTextFile(dir.file("keep.png")), "the old poster");
    // Output goes first to a temporary file with this in its name, and none may be left after a
    // refusal.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".vornax-write"), std::string::npos);
    const ToolRun help = runVorntool({"poster", "--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: vorntool poster FILE.vrn -o OUT.png", 0), 0u);
}

TEST(Poster, AnInterruptedPosterLeavesNothingBehind) {
    TempDir dir;
    // The high depth, the single thread and the size of 100000x100000 used below keep the tool
    // busy long enough for the signal to arrive in the middle of the work.
    renderFile(dir, "PIC.vrn", 32, 3, "real", 250, "-0.6,0", "2.6");
    writeTextFile(dir.file("keep.png"), "the old poster");
    // Interrupted as soon as its temporary file is there, long before it is done.
    const std::string command = "cd '" + dir.path() + "' && { timeout 120 '" + VORNTOOL_PATH +
                                "' poster PIC.vrn -o keep.png --size 100000x100000 --threads 1 2>/dev/null & "
                                "pid=$!; until ls .vornax-write-* >/dev/null 2>&1; do sleep 0.01; done; "
                                "kill -INT $pid; wait $pid; echo $? >status; }";
    // The group ends with echo, so a result of 0 says that the shell got through the script and
    // not how the tool ended. That is in the status file, taken from wait.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // 130 is 128 + 2, the shell's convention for an end by SIGINT. Had the time limit struck
    // first, timeout would have given 124.
    EXPECT_EQ(readTextFile(dir.file("status")), "130\n");
    EXPECT_EQ(readTextFile(dir.file("keep.png")), "the old poster");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".vornax-write"), std::string::npos);
}

// A directory is listed in no particular order, so the names are sorted. Frame numbers are padded
// to five digits, which makes the order of the names the order of the frames.
std::vector<std::string> frameFiles(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Flight, RunsFromOneFrameToTheOtherAndSplitsIntoRangesByteForByte) {
    TempDir dir;
    renderFile(dir, "FROM.vrn", 32, 3, "real", 60, "-0.5,0", "3");
    renderFile(dir, "TO.vrn", 32, 3, "real", 60, "-0.7435,0.1314", "0.01");
    const std::vector<std::string> common = {"FROM.vrn", "TO.vrn", "--frames", "12", "--size", "80x50"};
    // Builds each command line from the common options, so the runs differ in nothing but the
    // output directory and the range.
    auto flight = [&](const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> args = {"flight"};
        args.insert(args.end(), common.begin(), common.end());
        args.insert(args.end(), {"-o", out});
        args.insert(args.end(), extra.begin(), extra.end());
        const ToolRun run = runVorntool(args, dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
    };
    flight("whole", {});
    // Both halves go into the same directory, so the second run has to leave the frames of the
    // first in place. The ranges count from 1 and include both ends: 5 frames and 7 frames make
    // 12.
    flight("split", {"--range", "1:5"});
    flight("split", {"--range", "6:12"});
    const std::vector<std::string> names = frameFiles(dir.file("whole"));
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), "frame00001.png");
    EXPECT_EQ(names.back(), "frame00012.png");
    // Frames of a part keep their numbers within the whole flight; the second half starts at
    // frame00006.png and not again at 1.
    EXPECT_EQ(frameFiles(dir.file("split")), names);
    for (const std::string& name : names)
        EXPECT_EQ(readBinaryFile(dir.file("whole/" + name)), readBinaryFile(dir.file("split/" + name))) << name;

    // The first frame is FROM's frame and the last TO's, each as poster makes it.
    ASSERT_EQ(runVorntool({"poster", "FROM.vrn", "-o", "from.png", "--size", "80x50"}, dir.path()).exitCode, 0);
    ASSERT_EQ(runVorntool({"poster", "TO.vrn", "-o", "to.png", "--size", "80x50"}, dir.path()).exitCode, 0);
    EXPECT_TRUE(samePixels(picture(dir, "whole/frame00001.png"), picture(dir, "from.png")));
    EXPECT_TRUE(samePixels(picture(dir, "whole/frame00012.png"), picture(dir, "to.png")));
    // A frame from the middle must differ from the last one, which a flight that stood still at
    // its target would not satisfy.
    EXPECT_FALSE(samePixels(picture(dir, "whole/frame00006.png"), picture(dir, "to.png")));
}

// Sets lineage entry `k` of a data file to `name`.
void setLineageEntry(const std::string& path, int k, const std::string& name) {
    // Opened for both reading and writing, the file keeps its other contents. It must exist
    // already.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // An entry takes 9 bytes from the start of the file, a length byte and 8 characters, so entry
    // 3 starts at offset 27.
    file.seekp(k * 9);
    const char length = static_cast<char>(name.size());
    file.write(&length, 1);
    // Eight blanks are added and the first 8 characters written, so "mid" becomes "mid" and five
    // blanks. A name may have at most 8 characters, or the length byte would count more than the
    // field holds.
    file.write((name + std::string(8, ' ')).data(), 8);
}

TEST(Flight, WithOneFileItFollowsTheParentsFoundBesideItFromTheOldest) {
    TempDir dir;
    // The pictures lie in a subdirectory while the tool runs one level above, so the parents can
    // be found only by looking beside the given file.
    fs::create_directory(dir.file("pics"));
    renderFile(dir, "pics/OLDEST.vrn", 32, 3, "real", 50, "-0.5,0", "3");
    renderFile(dir, "pics/Mid.vrn", 32, 3, "real", 50, "-0.74,0.13", "0.3");
    renderFile(dir, "pics/LAST.vrn", 32, 3, "real", 50, "-0.7435,0.1314", "0.01");
    // LAST <- mid (another case of letters) <- GONE (no such file) <- OLDEST.
    setLineageEntry(dir.file("pics/LAST.vrn"), 0, "LAST");
    setLineageEntry(dir.file("pics/LAST.vrn"), 1, "mid");
    setLineageEntry(dir.file("pics/LAST.vrn"), 2, "GONE");
    // The missing GONE in front of this entry must not end the search, since the flight is
    // expected to start at OLDEST.
    setLineageEntry(dir.file("pics/LAST.vrn"), 3, "OLDEST");
    const ToolRun run =
        runVorntool({"flight", "pics/LAST.vrn", "-o", "out", "--frames", "9", "--size", "64x40"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(frameFiles(dir.file("out")).size(), 9u);
    ASSERT_EQ(runVorntool({"poster", "pics/OLDEST.vrn", "-o", "first.png", "--size", "64x40"}, dir.path()).exitCode, 0);
    ASSERT_EQ(runVorntool({"poster", "pics/LAST.vrn", "-o", "last.png", "--size", "64x40"}, dir.path()).exitCode, 0);
    // The first frame being OLDEST's shows that the chain was followed past the gap and turned
    // round, as the entries run from the newest to the oldest.
    EXPECT_TRUE(samePixels(picture(dir, "out/frame00001.png"), picture(dir, "first.png")));
    EXPECT_TRUE(samePixels(picture(dir, "out/frame00009.png"), picture(dir, "last.png")));

    // A picture whose parents are nowhere near has no flight.
    renderFile(dir, "LONE.vrn", 32, 3, "real", 50, "-0.5,0", "3");
    const ToolRun lone = runVorntool({"flight", "LONE.vrn", "-o", "lone"}, dir.path());
    EXPECT_EQ(lone.exitCode, 1);
    EXPECT_EQ(lone.err.rfind("vorntool flight: LONE.vrn: none of the parent files", 0), 0u) << lone.err;
}

// The changed PATH applies to the tool alone, which is started by its own path and so does not
// depend on it. The error output goes through a file in the test's directory.
int runWithPath(const TempDir& dir, const std::string& path, const std::string& arguments, std::string& err) {
    const std::string command = "cd '" + dir.path() + "' && PATH='" + path + "' '" + VORNTOOL_PATH + "' " + arguments +
                                " </dev/null >/dev/null 2>.err";
    const int status = std::system(command.c_str());
    err = readTextFile(dir.file(".err"));
    // The value from system() is a wait status, so the exit code has to be extracted. An end by a
    // signal becomes -1, which matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Flight, AVideoIsMadeByFfmpegAndWithoutItTheFlightSaysSo) {
    TempDir dir;
    renderFile(dir, "FROM.vrn", 32, 3, "real", 40, "-0.5,0", "3");
    renderFile(dir, "TO.vrn", 32, 3, "real", 40, "-0.74,0.13", "0.3");
    std::string err;
    // With a search path that leads nowhere, ffmpeg cannot be found even on a machine that has it,
    // so this half of the test runs everywhere.
    EXPECT_EQ(runWithPath(dir, "/nonexistent", "flight FROM.vrn TO.vrn -o f --frames 4 --video v.mp4", err), 1);
    EXPECT_EQ(err.rfind("vorntool flight: --video needs the ffmpeg program", 0), 0u) << err;
    EXPECT_FALSE(fs::exists(dir.file("v.mp4")));

    // The skip ends the test at this point, after the checks that need no ffmpeg.
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    const char* path = std::getenv("PATH");
    ASSERT_EQ(runWithPath(dir, path != nullptr ? path : "/usr/bin:/bin",
                          "flight FROM.vrn TO.vrn -o f --frames 6 --size 63x41 --video v.mp4 --fps 12", err),
              0)
        << err;
    const std::vector<unsigned char> video = readBinaryFile(dir.file("v.mp4"));
    // The size is checked first because the next line reads up to the eighth byte.
    ASSERT_GT(video.size(), 100u);
    // An MP4 file starts with a box of four size bytes followed by its type, so "ftyp" is expected
    // at offsets 4 to 7.
    EXPECT_EQ(std::string(video.begin() + 4, video.begin() + 8), "ftyp");
    // The single frames stay in the directory beside the video. The earlier run used the same
    // directory with fewer frames, so 6 is the number of this run's frames.
    EXPECT_EQ(frameFiles(dir.file("f")).size(), 6u);
}

TEST(Flight, BadOptionsAreUsageErrors) {
    TempDir dir;
    renderFile(dir, "A.vrn", 32, 3, "real", 20, "-0.5,0", "3");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The range 5:11 is well formed but exceeds the 10 frames, while 7:3 runs backwards and is
    // refused as a range, so the two have different messages.
    const Case cases[] = {
        {{"A.vrn", "A.vrn", "-o", "d", "--frames", "10", "--range", "5:11"}, "reaches past the last of 10 frames"},
        {{"A.vrn", "A.vrn", "-o", "d", "--range", "7:3"}, "--range takes K:M"},
        {{"A.vrn", "A.vrn", "-o", "d", "--frames", "0"}, "--frames takes"},
        {{"A.vrn", "A.vrn", "-o", "d", "--fps", "fast"}, "--fps takes"},
        {{"A.vrn", "A.vrn", "A.vrn", "-o", "d"}, "one or two data files"},
        {{"A.vrn", "A.vrn"}, "no output directory given"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"flight"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runVorntool(args, dir.path());
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err.rfind("vorntool flight: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Usage errors have to be found before anything is created, so the output directory that most
    // of the cases name must not exist. This has to be checked before the run below, which names
    // it too.
    EXPECT_FALSE(fs::exists(dir.file("d")));
    const ToolRun missing = runVorntool({"flight", "A.vrn", "NONE.vrn", "-o", "d"}, dir.path());
    // A file that cannot be opened gives 1 and not 2, since the command line itself is in order.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vorntool flight: NONE.vrn: cannot be opened\n");
    EXPECT_EQ(runVorntool({"flight", "--help"}, dir.path()).exitCode, 0);
}

}  // namespace
