// Ctrl+PrtSc in the real programs: the printer file byte for byte where the
// stream is fixed and by its structure where it follows the picture; the
// printer options; and vorntool print-preview on what was printed.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

const std::string kStart =
    "\x1B"
    "E"
    "\x1B"
    "*t300R"
    "\x1B"
    "*p1x20y"
    "\x1B"
    "*r0A";
const std::string kHeader =
    "\x1B"
    "*b302W";
const std::string kClosing =
    "\x1B"
    "*rB"
    "\x1B"
    "*p2025Y";
// The start-up frame in the EGA mode, no file name yet.
const std::string kTextBlock =
    "File :         \r\n"
    "   Center = (-0.3000000000000, 0.0000000000000)\r\n"
    "   Length  =   4.00000000000000   Magnification = 1\r\n"
    "   Min/Max depth =    1/  50\r\n";
constexpr std::size_t kRowBytes = 4 * (7 + 302);
const std::string kGeneratePrintQuit = "key G\nkey CtrlPrtSc\nkey q\n";

std::string fileText(const std::string& path) { return readTextFile(path); }

// The ten dot patterns, each as its four row values packed into 16 bits.
std::set<int> packedPatterns() {
    const int patterns[10][4] = {{0x0, 0x0, 0x0, 0x0}, {0x0, 0x2, 0x0, 0x0}, {0x0, 0x2, 0x4, 0x0}, {0x8, 0x4, 0x2, 0x1},
                                 {0x4, 0xA, 0x5, 0x1}, {0x5, 0xA, 0x5, 0xA}, {0xB, 0x6, 0x6, 0xD}, {0x6, 0xF, 0x6, 0xF},
                                 {0x7, 0xB, 0xD, 0x7}, {0xF, 0xF, 0xF, 0xF}};
    std::set<int> packed;
    for (const auto& p : patterns) packed.insert(p[0] << 12 | p[1] << 8 | p[2] << 4 | p[3]);
    return packed;
}

// Checks one whole print of `rows` screen rows at `stream`: the fixed parts
// byte for byte, and for every pixel a pattern of the table down the four
// dot rows of its screen row.
void expectPrint(const std::string& stream, std::size_t rows, const std::string& textBlock = kTextBlock) {
    ASSERT_EQ(stream.size(), kStart.size() + rows * kRowBytes + kClosing.size() + textBlock.size() + 1);
    EXPECT_EQ(stream.substr(0, kStart.size()), kStart);
    std::size_t at = kStart.size();
    const std::set<int> patterns = packedPatterns();
    int inkedPixels = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const char* dotRows[4];
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(stream.compare(at, kHeader.size(), kHeader), 0) << "row " << row << " dot row " << k;
            dotRows[k] = stream.data() + at + kHeader.size();
            at += kHeader.size() + 302;
        }
        for (int pixel = 0; pixel < 604; ++pixel) {
            int packed = 0;
            for (int k = 0; k < 4; ++k) {
                const auto byte = static_cast<unsigned char>(dotRows[k][pixel / 2]);
                packed = packed << 4 | (pixel % 2 == 0 ? byte >> 4 : byte & 0xF);
            }
            ASSERT_TRUE(patterns.count(packed)) << "row " << row << " pixel " << pixel;
            if (packed != 0) ++inkedPixels;
        }
    }
    if (rows > 0) {
        EXPECT_GT(inkedPixels, 0) << "a picture prints some black dots";
    }
    EXPECT_EQ(stream.substr(at, kClosing.size()), kClosing);
    at += kClosing.size();
    EXPECT_EQ(stream.substr(at, textBlock.size()), textBlock);
    EXPECT_EQ(stream.back(), '\x0C');
}

// Beeps logged between the Ctrl+PrtSc key and the next key.
int beepsOfThePrint(const std::string& log) {
    const std::size_t print = log.find("key 00h 72h\n");
    if (print == std::string::npos) return -1;
    const std::size_t next = log.find("key ", print + 1);
    return countLines(log.substr(print, next - print), "beep");
}

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

// `before` runs in the same shell first (a ulimit).
ToolRun runVorntool(const TempDir& dir, const std::string& arguments, const std::string& before = "") {
    const std::string command = before + "'" + VORNTOOL_PATH + "' " + arguments + " > '" + dir.file(".tool.out") +
                                "' 2> '" + dir.file(".tool.err") + "'";
    const int status = std::system(command.c_str());
    ToolRun run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = fileText(dir.file(".tool.out"));
    run.err = fileText(dir.file(".tool.err"));
    return run;
}

struct GreyPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey;
    int at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
};

bool readGreyPng(const std::string& path, GreyPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_GRAY;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.grey.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, picture.grey.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

TEST(PrintEndToEnd, CtrlPrtScWritesTheHalftoneToTheDefaultPrinterFile) {
    for (const char* program : {VORN16_PATH, VORN32_PATH}) {
        SCOPED_TRACE(program);
        TempDir dir;
        const HeadlessRun run = runHeadless(program, dir.path(), kGeneratePrintQuit);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string stream = fileText(dir.file("vornax.prn"));
        expectPrint(stream, 350);  // the EGA mode's rows
        EXPECT_EQ(countLines(run.log, "page " + std::to_string(stream.size()) + " bytes"), 1);
        EXPECT_EQ(beepsOfThePrint(run.log), 0);

        // A second run appends its page to the same file: the kept picture,
        // now named after the file it came from, prints the same dots.
        const HeadlessRun again = runHeadless(program, dir.path(), "key CtrlPrtSc\nkey q\n");
        ASSERT_EQ(again.exitCode, 0) << again.err;
        const std::string both = fileText(dir.file("vornax.prn"));
        ASSERT_GT(both.size(), stream.size());
        std::string keptText = kTextBlock;
        keptText.replace(0, 15, "File : temp");
        expectPrint(both.substr(stream.size()), 350, keptText);
        const std::size_t raster = kStart.size() + 350 * kRowBytes;
        EXPECT_EQ(both.compare(stream.size(), raster, stream, 0, raster), 0);
    }
}

TEST(PrintEndToEnd, KeyDuringThePrintEndsTheRasterAndActsOnTheViewScreen) {
    TempDir dir;
    // The Q arrives at the fifth poll of the print: four rows are printed.
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nkey CtrlPrtSc\nkey q poll 5\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectPrint(fileText(dir.file("vornax.prn")), 4);
    EXPECT_NE(run.log.find("saved temp.vrn"), std::string::npos) << "Q quit from the VIEW screen";
}

TEST(PrintEndToEnd, PrinterCommandGetsThePage) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), kGeneratePrintQuit,
                                        {"--printer", "|cat > '" + dir.file("page.pcl") + "'"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectPrint(fileText(dir.file("page.pcl")), 350);
    EXPECT_EQ(beepsOfThePrint(run.log), 0);
}

TEST(PrintEndToEnd, PrinterCommandThatFailsBeepsOnceForItsPage) {
    for (const std::string command : {"cat > /dev/null; exit 1", "no-such-printer-command 2>/dev/null"}) {
        SCOPED_TRACE(command);
        TempDir dir;
        const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nkey CtrlPrtSc\nwait 10\nkey q\n",
                                            {"--printer", "|" + command});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The page is sent, then its failure is heard at the next poll.
        const std::size_t page = run.log.find("page ");
        ASSERT_NE(page, std::string::npos) << run.log;
        EXPECT_EQ(run.log.compare(run.log.find('\n', page) + 1, 19, "printer error\nbeep\n"), 0) << run.log;
        EXPECT_EQ(countLines(run.log, "printer error"), 1);
        EXPECT_NE(run.err.find("printer page 1 (432784 bytes) was not delivered"), std::string::npos) << run.err;
        EXPECT_NE(run.log.find("saved temp.vrn"), std::string::npos);
    }
}

TEST(PrintEndToEnd, PrinterCommandThatNeverReadsDoesNotStopTheProgram) {
    TempDir dir;
    // Two prints: neither fits into the pipe, the command reads nothing.
    const HeadlessRun run =
        runHeadless(VORN32_PATH, dir.path(), "key G\nkey CtrlPrtSc\nkey CtrlPrtSc\nkey R\nkey Esc now\nkey q\n",
                    {"--printer", "|sleep 60 > /dev/null 2>&1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countLines(run.log, "page 432784 bytes"), 2);
    EXPECT_NE(run.log.find("saved temp.vrn"), std::string::npos) << "the keys after the prints were taken";
    EXPECT_NE(run.err.find("vorn32: printer page 1 (432784 bytes) was not delivered to 'sleep 60 > /dev/null 2>&1': "
                           "still being handed over at the end"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vorn32: printer page 2 (432784 bytes) was not delivered"), std::string::npos) << run.err;
}

TEST(PrintEndToEnd, SinksThatFailBeepAndTheProgramRunsOn) {
    struct Case {
        std::string printer;
        bool failsAtStart;
    };
    for (const Case& c : {Case{"/dev/full", false}, Case{"/nonexistent-directory/out.prn", true}}) {
        SCOPED_TRACE(c.printer);
        TempDir dir;
        const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nkey CtrlPrtSc\nkey CtrlPrtSc\nkey q\n",
                                            {"--printer", c.printer});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.log.find("printer error") < run.log.find("mode 10h"), c.failsAtStart) << run.log;
        // Each print stops at its start sequence with one beep.
        const std::size_t first = run.log.find("key 00h 72h\n");
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(beepsOfThePrint(run.log), 1);
        EXPECT_EQ(beepsOfThePrint(run.log.substr(first + 1)), 1);
        EXPECT_NE(run.log.find("saved temp.vrn"), std::string::npos);
    }
}

TEST(PrintEndToEnd, PreviewShowsTheRasterAndTheTextOnTheSheet) {
    TempDir dir;
    ASSERT_EQ(runHeadless(VORN32_PATH, dir.path(), kGeneratePrintQuit).exitCode, 0);
    const std::string stream = fileText(dir.file("vornax.prn"));
    const ToolRun tool =
        runVorntool(dir, "print-preview '" + dir.file("vornax.prn") + "' '" + dir.file("sheet.png") + "'");
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(tool.out, "1 page\n");
    GreyPicture sheet;
    ASSERT_TRUE(readGreyPng(dir.file("sheet.png"), sheet));
    ASSERT_EQ(sheet.width, 2550);
    ASSERT_EQ(sheet.height, 3300);
    // Dot row r of the raster lies 20 dots below the top margin (150), from
    // the left edge of the logical page (75): every dot as the stream says.
    for (int r = 0; r < 1400; r += 7) {
        const std::size_t data = kStart.size() + static_cast<std::size_t>(r) * (7 + 302) + 7;
        for (int dot = 0; dot < 2416; ++dot) {
            const bool black = (static_cast<unsigned char>(stream[data + dot / 8]) & (0x80 >> (dot % 8))) != 0;
            ASSERT_EQ(sheet.at(75 + dot, 150 + 20 + r), black ? 0 : 255) << "dot row " << r << " dot " << dot;
        }
    }
    EXPECT_EQ(sheet.at(75 + 2416, 170), 255);
    EXPECT_EQ(sheet.at(75, 169), 255);
    // The text block: ink on the first line's cells, none between the picture and it.
    int textInk = 0, gapInk = 0;
    for (int y = 150 + 2025 - 36; y < 150 + 2025 + 12; ++y) {
        for (int x = 75; x < 75 + 15 * 30; ++x) textInk += sheet.at(x, y) == 0;
    }
    for (int y = 150 + 1420; y < 150 + 2025 - 40; ++y) {
        for (int x = 0; x < 2550; ++x) gapInk += sheet.at(x, y) == 0;
    }
    EXPECT_GT(textInk, 200);
    EXPECT_EQ(gapInk, 0);

    // Two prints appended make two sheets, stacked.
    writeTextFile(dir.file("two.pcl"), stream + stream);
    const ToolRun two = runVorntool(dir, "print-preview '" + dir.file("two.pcl") + "' '" + dir.file("two.png") + "'");
    ASSERT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(two.out, "2 pages\n");
    GreyPicture sheets;
    ASSERT_TRUE(readGreyPng(dir.file("two.png"), sheets));
    EXPECT_EQ(sheets.height, 2 * 3300 + 40);
    for (int y = 0; y < 3300; y += 11) ASSERT_EQ(sheets.at(1000, y), sheets.at(1000, y + 3340)) << y;
}

TEST(PrintEndToEnd, PreviewRefusesOtherStreamsNamingTheOffset) {
    TempDir dir;
    const std::string print = kStart + kHeader + std::string(302, '\x0C') + kClosing + "File : X\r\n\x0C";
    struct Case {
        std::string stream;
        std::string offset;
    };
    const Case cases[] = {
        {"hello\x01world\x0C", "byte 5:"},
        {print.substr(0, kStart.size() + 7 + 100), "byte 22:"},  // raster data cut short
        {kStart +
             "\x1B"
             "&l0O" +
             print,
         "byte 22:"},  // a command this print never sends
        {kStart + "\x1B"
                  "*t600R",
         "byte 22:"},  // not a resolution of this printer
        {"", "byte 0:"},
        {print + "\x1B", "byte " + std::to_string(print.size()) + ":"},
    };
    for (const Case& c : cases) {
        writeTextFile(dir.file("in.pcl"), c.stream);
        const ToolRun tool =
            runVorntool(dir, "print-preview '" + dir.file("in.pcl") + "' '" + dir.file("out.png") + "'");
        EXPECT_EQ(tool.exitCode, 1) << testing::PrintToString(c.stream);
        EXPECT_NE(tool.err.find(c.offset), std::string::npos) << tool.err;
        EXPECT_NE(tool.err.find("not a print stream"), std::string::npos) << tool.err;
    }
    writeTextFile(dir.file("in.pcl"), print);
    EXPECT_EQ(runVorntool(dir, "print-preview '" + dir.file("in.pcl") + "' '" + dir.file("out.png") + "'").exitCode, 0);
    EXPECT_EQ(runVorntool(dir, "print-preview '" + dir.file("in.pcl") + "'").exitCode, 2);
}

// Like every command that writes a file, print-preview says why a write
// failed, in the system's words, and leaves the earlier file as it was.
TEST(PrintEndToEnd, PreviewThatCannotWriteItsPictureSaysWhy) {
    TempDir dir;
    writeTextFile(dir.file("in.pcl"), kStart + kHeader + std::string(302, '\x0C') + kClosing + "File : X\r\n\x0C");
    writeTextFile(dir.file("old.png"), "the old sheet");
    struct Case {
        std::string before, output, reason;
    };
    const Case cases[] = {
        {"", "/dev/full", "cannot write /dev/full: No space left on device"},
        {"ulimit -f 8; ", dir.file("old.png"), "cannot write " + dir.file("old.png") + ": File too large"},
        {"", dir.file("nowhere/out.png"), "cannot write " + dir.file("nowhere/out.png") + ": "},
    };
    for (const Case& c : cases) {
        const ToolRun tool =
            runVorntool(dir, "print-preview '" + dir.file("in.pcl") + "' '" + c.output + "'", c.before);
        EXPECT_EQ(tool.exitCode, 1) << c.output;
        EXPECT_NE(tool.err.find(c.reason), std::string::npos) << tool.err;
    }
    EXPECT_EQ(fileText(dir.file("old.png")), "the old sheet");
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define VORNAX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNAX_UNDER_ASAN 1
#endif
#endif

TEST(PrintEndToEnd, PreviewOfALongStreamStaysWithinOneSheetOfMemory) {
#ifdef VORNAX_UNDER_ASAN
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#elif defined(VORNAX_EMULATED)
    GTEST_SKIP() << "qemu-user reserves more address space for the program than the limit allows";
#else
    TempDir dir;
    // 24 MB of text on one page, and blank pages: read piece by piece and drawn
    // one sheet at a time, within 200 MB of address space.
    std::string line = "The quick brown fox jumps over the lazy dog 0123456789\r\n";
    std::string text;
    while (text.size() < 24u << 20) text += line;
    writeTextFile(dir.file("long.prn"), text + "\x0C\x0C\x0C");
    const ToolRun tool = runVorntool(
        dir, "print-preview '" + dir.file("long.prn") + "' '" + dir.file("sheet.png") + "'", "ulimit -v 200000; ");
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(tool.out, "3 pages\n");
    GreyPicture sheet;
    ASSERT_TRUE(readGreyPng(dir.file("sheet.png"), sheet));
    EXPECT_EQ(sheet.height, 3 * 3300 + 2 * 40);
#endif
}
