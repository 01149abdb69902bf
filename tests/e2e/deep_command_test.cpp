// vorntool deep and deep-check: the counts format and its location file,
// the same bytes on any number of threads, the check against MPFR, the
// refusals before anything is written, and the frames of other files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

// The location test expects these digits back unchanged in the .txt file, and they run past what a
// double can hold, so a change here must be repeated in that expected text.
const std::string kSeahorse = "-0.743643887037158704752191506114774,0.131825904205311970493132056385139";

// Reads four bytes, lowest first: 18 00 00 00 gives 24. Each byte is widened to 32 unsigned bits
// before the shift, because a byte of 0x80 or more shifted by 24 as an int would reach the sign
// bit. There is no bounds check, so the caller must have four bytes left at the offset.
std::uint32_t littleEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// Takes the arguments by value, so putting the subcommand in front leaves the caller's list alone.
// The tool runs in the test's directory, which is why the tests pass bare file names and look for
// the results there.
ToolRun deep(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "deep");
    return runVorntool(args, dir.path());
}

TEST(DeepCommand, CountsHoldEveryDepthAndTheLocationAsGiven) {
    TempDir dir;
    const ToolRun run = deep(dir, {"--center", kSeahorse, "--length", "1e-30", "--max", "100000", "--size", "24x16",
                                   "--png", "a.png", "--counts", "a.counts"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<unsigned char> counts = readBinaryFile(dir.file("a.counts"));
    // A 16-byte header, then four bytes for each pixel: 16 + 24 * 16 * 4 = 1552. This has to stop
    // the test on failure, since the reads below index the bytes without checking.
    ASSERT_EQ(counts.size(), 16u + 24 * 16 * 4);
    EXPECT_EQ(std::string(counts.begin(), counts.begin() + 8), "VRNDEEP1");
    EXPECT_EQ(littleEndian(counts, 8), 24u);
    EXPECT_EQ(littleEndian(counts, 12), 16u);
    // The two start at the opposite ends of the range, so the first depth read replaces both.
    std::uint32_t least = UINT32_MAX, most = 0;
    for (std::size_t at = 16; at < counts.size(); at += 4) {
        least = std::min(least, littleEndian(counts, at));
        most = std::max(most, littleEndian(counts, at));
    }
    // Depths far beyond the program's 8191, none reaching the limit.
    EXPECT_GT(least, 30000u);
    EXPECT_LT(most, 100000u);
    // The numbers must come back as they were typed. A centre that had passed through a double
    // would lose its last digits and fail here.
    EXPECT_EQ(readTextFile(dir.file("a.counts.txt")),
              "center-re = -0.743643887037158704752191506114774\n"
              "center-im = 0.131825904205311970493132056385139\n"
              "length = 1e-30\nmax = 100000\nsize = 24x16\n");
    RgbPicture png;
    ASSERT_TRUE(readPngFile(dir.file("a.png"), png));
    EXPECT_EQ(png.width, 24);
    EXPECT_EQ(png.height, 16);

    // Only the counts file is named; its location is read from the same name with .txt added. The
    // 100 samples are taken from 384 pixels.
    const ToolRun check = runVorntool({"deep-check", "a.counts", "--samples", "100"}, dir.path());
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "checked 100 pixels: 0 differ, 0 unstable\n");
}

TEST(DeepCommand, TheEnginesModesGiveTheSameBytes) {
    // In the seahorse valley at 1e-24 (depths 15288 to 19399) the series
    // starts the pixels at about 14000, the skips take much of the rest.
    TempDir dir;
    // The empty entry must stay first: its run writes m0.counts, which the later modes are
    // compared with and which is checked at the end.
    const std::vector<std::vector<std::string>> modes = {
        {}, {"--series", "off"}, {"--bla", "off"}, {"--series", "off", "--bla", "off"}, {"--arithmetic", "mixed"}};
    for (std::size_t m = 0; m < modes.size(); ++m) {
        std::vector<std::string> args = {
            "--center", "-0.743643887037158704752191506114774,0.131825904205311970493132056385139",
            "--length", "1e-24",
            "--max",    "40000",
            "--size",   "24x16",
            "--png",    "m" + std::to_string(m) + ".png",
            "--counts", "m" + std::to_string(m) + ".counts"};
        args.insert(args.end(), modes[m].begin(), modes[m].end());
        const ToolRun run = deep(dir, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (m > 0) {
            // The mode's number is printed on failure, as an index into the list above.
            EXPECT_EQ(readBinaryFile(dir.file("m0.counts")),
                      readBinaryFile(dir.file("m" + std::to_string(m) + ".counts")))
                << m;
        }
    }
    // Checking m0 against MPFR is enough for the whole list, because the other modes have just
    // been held to the same bytes.
    const ToolRun check = runVorntool({"deep-check", "m0.counts", "--samples", "100"}, dir.path());
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "checked 100 pixels: 0 differ, 0 unstable\n");
}

TEST(DeepCommand, BytesDoNotDependOnThreadsAndTheCheckFindsAChange) {
    TempDir dir;
    for (const char* threads : {"1", "0"}) {
        // A length of 2.5e-1000 lies far below the smallest double, about 4.9e-324, so this frame
        // also shows that the length is carried in a wider form from the command line to the
        // check.
        const ToolRun run = deep(
            dir, {"--center", "0,1", "--length", "2.5e-1000", "--max", "10000", "--size", "20x12", "--threads", threads,
                  "--png", std::string("t") + threads + ".png", "--counts", std::string("t") + threads + ".counts"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_EQ(readBinaryFile(dir.file("t1.counts")), readBinaryFile(dir.file("t0.counts")));
    EXPECT_EQ(readBinaryFile(dir.file("t1.png")), readBinaryFile(dir.file("t0.png")));
    // 40 of the 240 pixels are taken, with the seed fixed on the command line.
    ToolRun check = runVorntool({"deep-check", "t1.counts", "--samples", "40", "--seed", "7"}, dir.path());
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "checked 40 pixels: 0 differ, 0 unstable\n");

    // One depth changed: every pixel checked finds it.
    std::vector<unsigned char> bytes = readBinaryFile(dir.file("t1.counts"));
    // Skips the header and 25 depths. In rows of 20, pixel 25 is column 5 of row 1, both counted
    // from 0, which is the (5, 1) expected below. Flipping the lowest bit moves the depth by
    // exactly one, the smallest error the check could be asked to find.
    bytes[16 + 4 * 25] ^= 1;
    // The check looks for the location under the counts file's own name, so it moves along with
    // the changed copy. From here on t1.counts has no location and can't be checked again.
    std::filesystem::rename(dir.file("t1.counts.txt"), dir.file("bad.counts.txt"));
    {
        std::FILE* f = std::fopen(dir.file("bad.counts").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closing writes out what is still buffered; the tool, a separate run, would otherwise see
        // a short file.
        std::fclose(f);
    }
    // 240 is the whole 20x12 picture, so the changed pixel is certain to be among those checked; a
    // smaller sample could miss it.
    check = runVorntool({"deep-check", "bad.counts", "--samples", "240"}, dir.path());
    // A difference found gives 1, whereas input that can't be used gives 2, as the refusal tests
    // expect.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "checked 240 pixels: 1 differ, 0 unstable\n");
    EXPECT_NE(check.err.find("pixel (5, 1)"), std::string::npos) << check.err;
}

TEST(DeepCommand, BadInputIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    // The three files fail for different reasons: an Im that is no number, a second Re, and a zoom
    // of 1e-200, which makes the height 4 / 1e-200 = 4e200, far above the limit of 1e100.
    writeTextFile(dir.file("not.kfr"), "Re: 1\nIm: x\nZoom: 1\n");
    writeTextFile(dir.file("twice.kfr"), "Re: 1\nIm: 0\nZoom: 1\nIterations: 50\nRe: 0.5\n");
    writeTextFile(dir.file("wide.kfr"), "Re: 1\nIm: 0\nZoom: 1e-200\nIterations: 50\n");
    // Added after each case's own arguments. Where a case gives a bad --max, the valid one here
    // follows it and must not hide the error.
    const std::vector<std::string> frame = {"--max", "100", "--png", "out.png", "--counts", "out.counts"};
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // Each case pairs the arguments with the option the message must name. Several sit just past a
    // limit: 2147483648 is one more than a signed 32-bit integer holds, and 1e101 is above the
    // greatest length of 1e100. A length of 1 at zoom 1e-150 is acceptable in each part but comes
    // to 1e150, and the blame falls on --zoom.
    const std::vector<Case> cases = {
        {{"--center", "0.1,1e", "--length", "1"}, "--center"},
        {{"--center", "0,0", "--length", "0x10"}, "--length"},
        {{"--center", "0,0", "--length", "0"}, "--length"},
        {{"--center", "0,0", "--length", "-1e-5"}, "--length"},
        {{"--center", "0,0", "--length", "inf"}, "--length"},
        {{"--center", "0,0", "--length", "nan"}, "--length"},
        {{"--center", "0,0", "--length", "1", "--max", "0"}, "--max"},
        {{"--center", "0,0", "--length", "1", "--max", "2147483648"}, "--max"},
        {{"--center", "0,0", "--length", "1", "--size", "0x10"}, "--size"},
        {{"--center", "0,0", "--length", "1", "--size", "1000000x1000000"}, "--size"},
        {{"--center", "0,0", "--length", "1", "--zoom", "0"}, "--zoom"},
        {{"--center", "0,0", "--length", "1e101"}, "--length"},
        {{"--center", "0,0", "--length", "1", "--zoom", "1e-150"}, "--zoom"},
        {{"--location", "not.kfr"}, "--location"},
        {{"--location", "missing.kfr"}, "--location"},
        {{"--location", "twice.kfr"}, "--location"},
        {{"--location", "wide.kfr"}, "--location"},
        {{"--center", "0,0", "--length", "1", "--colours", "out.png"}, "--colours"},
        {{"--center", "0,0", "--length", "1", "--bla", "yes"}, "--bla"},
        {{"--center", "0,0", "--length", "1", "--series", "maybe"}, "--series"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), frame.begin(), frame.end());
        const ToolRun run = deep(dir, args);
        EXPECT_EQ(run.exitCode, 2) << c.named << ": " << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        // The cases share one directory, so an output left behind by one would also fail the cases
        // after it.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.png"))) << c.named;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.counts"))) << c.named;
    }
    // With one name for both outputs, the second written would replace the first.
    const ToolRun same = deep(dir, {"--center", "0,0", "--length", "1", "--max", "9", "--png", "x", "--counts", "x"});
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_NE(same.err.find("same file"), std::string::npos) << same.err;
    // The location would go beside the device, as /dev/null.txt.
    const ToolRun device =
        deep(dir, {"--center", "0,0", "--length", "1", "--max", "9", "--png", "out.png", "--counts", "/dev/null"});
    EXPECT_EQ(device.exitCode, 2);
    EXPECT_NE(device.err.find("--counts /dev/null is a device"), std::string::npos) << device.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png")));
    const ToolRun notCounts = runVorntool({"deep-check", "not.kfr"}, dir.path());
    EXPECT_EQ(notCounts.exitCode, 2);
}

TEST(DeepCommand, FramesComeFromDataFilesAndLocationFiles) {
    TempDir dir;
    ASSERT_EQ(runVorntool({"render", "--mode", "1", "--method", "real", "--max", "200", "--center", "-0.75,0.1",
                           "--length", "0.5", "-o", "PIC.vrn"},
                          dir.path())
                  .exitCode,
              0);
    // No --max is given, so the limit of 200 expected below can come only from the picture. The
    // length is its 0.5 divided by 1e20, or 5e-21.
    ToolRun run = deep(dir, {"--from", "PIC.vrn", "--zoom", "1e20", "--size", "16x12", "--counts", "z.counts"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = readTextFile(dir.file("z.counts.txt"));
    // The data file's frame exactly, magnified at its centre; its depth limit.
    EXPECT_NE(text.find("center-re = -0.75\n"), std::string::npos) << text;
    // The picture holds its centre as a double, and this is the exact decimal value of the double
    // nearest to 0.1. The real part needs no such tail because -0.75 is exact in binary.
    EXPECT_NE(text.find("center-im = 0.1000000000000000055511151231257827021181583404541015625\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("length = 5e-21\n"), std::string::npos) << text;
    EXPECT_NE(text.find("max = 200\n"), std::string::npos) << text;

    // Carriage returns, a capital E in the exponent and an unknown key must all be accepted.
    writeTextFile(dir.file("place.kfr"), "Re: -0.75\r\nIm: 0.1\r\nZoom: 1E10\r\nIterations: 3000\r\nOther: x\r\n");
    // The height is 4 / 1e10 = 4e-10, and a frame of 8x4 is twice as wide as high, hence the
    // length of 8e-10 below. Here 0.1 stays 0.1, since the text is not taken through a double.
    run = deep(dir, {"--location", "place.kfr", "--size", "8x4", "--counts", "k.counts"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Zoom: the height is 4 / Zoom.
    EXPECT_EQ(readTextFile(dir.file("k.counts.txt")),
              "center-re = -0.75\ncenter-im = 0.1\nlength = 8e-10\nmax = 3000\nsize = 8x4\n");
}

TEST(DeepCommand, AFrameWiderThanTheSetIsComputedAndChecked) {
    // Fewer bits than a double's would have been asked of MPFR.
    TempDir dir;
    // 1e100 is the greatest length accepted, so this is the edge of the range that the refusals of
    // 1e101 mark from the other side.
    const ToolRun run =
        deep(dir, {"--center", "0,0", "--length", "1e100", "--max", "20", "--size", "6x4", "--counts", "w.counts"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Without --samples, all 24 pixels of this 6x4 frame are checked.
    const ToolRun check = runVorntool({"deep-check", "w.counts"}, dir.path());
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "checked 24 pixels: 0 differ, 0 unstable\n");
}

TEST(DeepCheck, AFileThatIsNotACountsFileOfItsLocationIsRefused) {
    TempDir dir;
    // The one good file that the damaged ones are made from. It has 16 + 8 * 6 * 4 = 208 bytes.
    ASSERT_EQ(
        deep(dir, {"--center", "0,1", "--length", "1e-20", "--max", "300", "--size", "8x6", "--counts", "c.counts"})
            .exitCode,
        0);
    const std::vector<unsigned char> counts = readBinaryFile(dir.file("c.counts"));
    const std::string text = readTextFile(dir.file("c.counts.txt"));
    // Writes a counts file and, unless the location is empty, its .txt beside it. A failed ASSERT
    // in here leaves only the lambda, not the test, and the lambda must return nothing for ASSERT
    // to compile.
    const auto write = [&](const std::string& name, std::vector<unsigned char> bytes, const std::string& location) {
        std::FILE* f = std::fopen(dir.file(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        if (!location.empty()) writeTextFile(dir.file(name + ".txt"), location);
    };
    std::vector<unsigned char> longer = counts;
    longer.push_back(0);
    // After the header, 84 bytes remain. A row takes 32, so two rows are complete and the third
    // breaks off, which the message counts from 1 as row 3.
    write("short.counts", std::vector<unsigned char>(counts.begin(), counts.begin() + 100), text);
    write("long.counts", longer, text);
    write("alone.counts", counts, "");
    // 6x8 has as many pixels as 8x6 and so the same file length; only comparing width and height
    // with the header can tell them apart.
    write("lies.counts", counts, "center-re = 0\ncenter-im = 1\nlength = 1e-20\nmax = 300\nsize = 6x8\n");
    write("twice.counts", counts, text + "length = 1e-21\n");
    write("wide.counts", counts, "center-re = 0\ncenter-im = 1\nlength = 1e101\nmax = 300\nsize = 8x6\n");
    // A header of 10^12 pixels and no rows: refused before any is chosen.
    std::vector<unsigned char> huge(counts.begin(), counts.begin() + 16);
    // The bytes 40 42 0f 00 are 0x0f4240, or 1000000, written lowest first into the width at 8 and
    // the height at 12.
    for (const int at : {8, 12}) huge[at] = 0x40, huge[at + 1] = 0x42, huge[at + 2] = 0x0f, huge[at + 3] = 0;
    // The location agrees with the header, so the missing rows are the only thing left to refuse.
    write("huge.counts", huge, "center-re = 0\ncenter-im = 1\nlength = 1e-20\nmax = 300\nsize = 1000000x1000000\n");
    // Opening a fifo for reading normally waits for a writer. None comes here, so a check that
    // simply opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(dir.file("fifo.counts").c_str(), 0644), 0);
    writeTextFile(dir.file("fifo.counts.txt"), text);
    struct Case {
        const char* file;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"short.counts", "short.counts: the file ends before row 3 of 6"},
        {"huge.counts", "huge.counts: the file ends before row 1 of 1000000"},
        {"long.counts", "long.counts: longer than a counts file of 8x6 (209 bytes, not 208)"},
        {"alone.counts", "alone.counts.txt: No such file or directory"},
        {"missing.counts", "missing.counts: No such file or directory"},
        {"lies.counts", "lies.counts: its size is not the size of lies.counts.txt"},
        {"twice.counts", "twice.counts.txt: length is given twice"},
        {"wide.counts", "wide.counts.txt: the length is not above 0 and at most 1e100"},
        {"fifo.counts", "fifo.counts: is not a regular file"},
    };
    for (const Case& c : cases) {
        // More samples are asked for than the 8x6 files have pixels, yet the huge header claims
        // far more still, so memory set aside from either number before the rows are checked would
        // be wasted.
        const ToolRun check = runVorntool({"deep-check", c.file, "--samples", "10000000"}, dir.path());
        EXPECT_EQ(check.exitCode, 2) << c.file;
        // Nothing on standard output means that no result line is printed for a file that was
        // refused.
        EXPECT_EQ(check.out, "") << c.file;
        EXPECT_NE(check.err.find(c.said), std::string::npos) << c.file << ": " << check.err;
    }
}

}  // namespace

namespace {

TEST(DeepFlight, APartOfTheFlightIsByteForByteTheFlightMadeAtOnce) {
    TempDir dir;
    const std::vector<std::string> flight = {"deep-flight", "--center", "0,1", "--length", "1e-40", "--max",
                                             "3000",        "--frames", "5",   "--size",   "24x16"};
    std::vector<std::string> whole = flight, part = flight;
    whole.insert(whole.end(), {"-o", "whole"});
    // Both ends of the range belong to it and frames count from 1, so 3:5 makes the last three of
    // the five.
    part.insert(part.end(), {"-o", "part", "--range", "3:5"});
    ASSERT_EQ(runVorntool(whole, dir.path()).exitCode, 0);
    const ToolRun run = runVorntool(part, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Frames outside the range must not be written, not merely left out of the comparison.
    EXPECT_FALSE(std::filesystem::exists(dir.file("part/frame00002.png")));
    for (const char* name : {"frame00003.png", "frame00004.png", "frame00005.png"})
        EXPECT_EQ(readBinaryFile(dir.file(std::string("whole/") + name)),
                  readBinaryFile(dir.file(std::string("part/") + name)))
            << name;
    // The last frame is the destination, as `deep` draws it.
    ASSERT_EQ(runVorntool({"deep", "--center", "0,1", "--length", "1e-40", "--max", "3000", "--size", "24x16", "--png",
                           "last.png"},
                          dir.path())
                  .exitCode,
              0);
    EXPECT_EQ(readBinaryFile(dir.file("last.png")), readBinaryFile(dir.file("whole/frame00005.png")));
    // From a picture's frame, whose centre the flight leaves for the destination's.
    ASSERT_EQ(runVorntool({"render", "--mode", "1", "--method", "real", "--max", "300", "--center", "-0.75,0.1",
                           "--length", "0.5", "-o", "PIC.vrn"},
                          dir.path())
                  .exitCode,
              0);
    const ToolRun from = runVorntool({"deep-flight", "--from", "PIC.vrn", "--center", "0,1", "--length", "1e-40",
                                      "--max", "3000", "--frames", "4", "--size", "24x16", "-o", "from"},
                                     dir.path());
    ASSERT_EQ(from.exitCode, 0) << from.err;
    // The first two frames must differ, which shows that the flight moves away from its starting
    // picture.
    EXPECT_NE(readBinaryFile(dir.file("from/frame00001.png")), readBinaryFile(dir.file("from/frame00002.png")));
    EXPECT_EQ(readBinaryFile(dir.file("from/frame00004.png")).size() > 0, true);
}

TEST(DeepFlight, NoFrameOrVideoReplacesAnInputAndRangesOutsideTheFlightAreRefused) {
    TempDir dir;
    ASSERT_EQ(runVorntool({"render", "--mode", "1", "--method", "real", "--max", "50", "--center", "-0.75,0.1",
                           "--length", "0.5", "-o", "PIC.vrn"},
                          dir.path())
                  .exitCode,
              0);
    // Kept to prove at the end that none of the refused runs touched the picture.
    const std::vector<unsigned char> picture = readBinaryFile(dir.file("PIC.vrn"));
    writeTextFile(dir.file("place.kfr"), "Re: 0\nIm: 1\nZoom: 1e10\nIterations: 300\n");
    std::filesystem::create_directory(dir.file("linked"));
    // The targets are resolved from inside linked, so ../PIC.vrn is the picture itself. Writing
    // frame 2 would go through the link and replace it, although the two names have nothing in
    // common.
    std::filesystem::create_symlink("../PIC.vrn", dir.file("linked/frame00002.png"));
    std::filesystem::create_symlink("../place.kfr", dir.file("linked/frame00003.png"));
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    // The first two cases name files that do not exist yet, so the clash must be found without
    // them. Of the ranges, 3:5 goes beyond the 4 frames, 0:2 starts below frame 1 and 3:2 runs
    // backwards.
    const std::vector<Case> cases = {
        {{"-o", "out", "--video", "out/frame00002.png"}, "out/frame00002.png (frame 2) is the same file as"},
        {{"-o", ".", "--from", "frame00001.png"}, "(frame 1) is the same file as frame00001.png (--from)"},
        {{"-o", "linked", "--from", "PIC.vrn"}, "linked/frame00002.png (frame 2) is the same file as PIC.vrn"},
        {{"-o", "linked", "--colours", "PIC.vrn"}, "linked/frame00002.png (frame 2) is the same file as PIC.vrn"},
        {{"-o", "linked", "--location", "place.kfr"}, "linked/frame00003.png (frame 3) is the same file as place"},
        {{"-o", "out", "--range", "3:5"}, "--range 3:5 reaches past the last of 4 frames"},
        {{"-o", "out", "--range", "0:2"}, "--range takes A:B"},
        {{"-o", "out", "--range", "3:2"}, "--range takes A:B"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"deep-flight", "--max", "300", "--frames", "4", "--size", "8x6"};
        // A location file brings its own centre and length, so these are added only to the cases
        // without one.
        if (std::find(c.args.begin(), c.args.end(), "--location") == c.args.end())
            args.insert(args.end(), {"--center", "0,1", "--length", "1e-10"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runVorntool(args, dir.path());
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // Not even the output directory may be created before the refusal.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out"))) << c.said;
        EXPECT_FALSE(std::filesystem::exists(dir.file("frame00001.png"))) << c.said;
    }
    EXPECT_EQ(readBinaryFile(dir.file("PIC.vrn")), picture);
    EXPECT_EQ(readTextFile(dir.file("place.kfr")), "Re: 0\nIm: 1\nZoom: 1e10\nIterations: 300\n");
}

}  // namespace
