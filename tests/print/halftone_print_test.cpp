// printHalftone and printRow: the stream a picture prints as, compared with
// a pixel-by-pixel model of the halftone; the text block; a key during the
// print; and sinks that fail at the start or part way.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "pc/pc.h"
#include "print/halftone.h"
#include "print/halftone_parts.h"
#include "tests/support/fake_backend.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/print_capture.h"

namespace {

// Colours 0 to 3 of the 256-colour modes print patterns 0, 3, 4 and 8.
void setPrintColours() {
    const std::uint8_t entries[4][3] = {{0, 0, 0}, {63, 0, 0}, {0, 40, 0}, {63, 63, 63}};
    std::memcpy(palette, entries, sizeof entries);
    identityColours();
}
constexpr int kPatternOfColour[4] = {0, 3, 4, 8};

// A picture with runs of many lengths, starting on odd and even columns.
int pixelColour(int x, int y) { return (x / (1 + y % 5) + y) % 4; }

void storeTestPicture(int rows) {
    storePicture([rows](int y, const RunAppender& append) {
        if (y >= rows) return;
        int x = 0;
        while (x <= lastX) {
            const int colour = pixelColour(x, y);
            int count = 0;
            while (x + count <= lastX && pixelColour(x + count, y) == colour && count < 1024) ++count;
            append(static_cast<std::uint16_t>(colour), static_cast<std::uint16_t>(count));
            x += count;
        }
    });
}

// Dot row k of screen row y as the model prints it: one nibble per pixel,
// nothing beyond the picture's width.
std::string modelDotRow(int y, int k, int width) {
    std::string row(kDotRowSent, '\0');
    for (int x = 0; x < width && x / 2 < static_cast<int>(kDotRowSent); ++x) {
        const int nibble = grayPatterns[4 * kPatternOfColour[pixelColour(x, y)] + k];
        row[static_cast<std::size_t>(x / 2)] =
            static_cast<char>(row[static_cast<std::size_t>(x / 2)] | (x % 2 == 0 ? nibble << 4 : nibble));
    }
    return row;
}

void setKnownFrame() {
    screenRecord->lineage[0].assign("MANDEL");
    screenRecord->minDepth = 1;
    screenRecord->maxDepth = 250;
    centerX = -0.75;
    centerY = 0.1;
    frameLength = 0.675;
    cursorCenterX = 1.5;  // the cursor's frame is not what is printed
    cursorLength = 0.001;
}

const std::string kKnownTextBlock =
    "File : MANDEL\r\n"
    "   Center = (-0.7500000000000, 0.1000000000000)\r\n"
    "   Length  =   0.67500000000000   Magnification = 5\r\n"
    "   Min/Max depth =    1/ 250\r\n";

// Limits the size of every file this process writes, as a full device would,
// for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }

private:
    rlimit saved{};
};

class HalftonePrintTest : public testing::Test {
protected:
    void prepare(std::uint8_t mode, int storedRows = -1) {
        prepareProgramState(mode);
        setPrintColours();
        setKnownFrame();
        storeTestPicture(storedRows < 0 ? lastY + 1 : storedRows);
    }
    FakeBackend& backend = installFakeBackend();
};

TEST_F(HalftonePrintTest, PictureOf480RowsPrintsEveryRowAsTheModelDoes) {
    prepare(1);  // 640 x 480 x 256
    PrintCapture printer;
    printHalftone();
    const std::string stream = printer.bytes();
    EXPECT_EQ(stream.size(), 22 + 480 * kBytesPerScreenRow + 12 + kKnownTextBlock.size() + 1);
    PrintParts parts;
    ASSERT_TRUE(splitPrint(stream, parts));
    ASSERT_EQ(parts.dotRows.size(), 480u * 4);
    for (int y = 0; y < 480; ++y) {
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(parts.dotRows[static_cast<std::size_t>(4 * y + k)], modelDotRow(y, k, 604))
                << "row " << y << " dot row " << k;
        }
    }
    EXPECT_EQ(parts.textBlock, kKnownTextBlock);
    EXPECT_EQ(backend.beeps, 0);
}

TEST_F(HalftonePrintTest, NarrowPictureOf200RowsLeavesThePaperWhiteBeyondIt) {
    prepare(3);  // 320 x 200 x 256
    PrintCapture printer;
    printHalftone();
    const std::string stream = printer.bytes();
    EXPECT_EQ(stream.size(), 22 + 200 * kBytesPerScreenRow + 12 + kKnownTextBlock.size() + 1);
    PrintParts parts;
    ASSERT_TRUE(splitPrint(stream, parts));
    ASSERT_EQ(parts.dotRows.size(), 200u * 4);
    for (int y = 0; y < 200; ++y) {
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(parts.dotRows[static_cast<std::size_t>(4 * y + k)], modelDotRow(y, k, 320))
                << "row " << y << " dot row " << k;
        }
    }
}

TEST_F(HalftonePrintTest, StoresThatDoNotMatchTheModeStayInsideChainAndDotRows) {
    // An aborted generation: 100 of 480 rows stored; the rest prints white.
    prepare(1, 100);
    {
        PrintCapture printer;
        printHalftone();
        PrintParts parts;
        ASSERT_TRUE(splitPrint(printer.bytes(), parts));
        ASSERT_EQ(parts.dotRows.size(), 480u * 4);
        EXPECT_EQ(parts.dotRows[4 * 99 + 3], modelDotRow(99, 3, 604));
        for (std::size_t i = 4 * 100; i < parts.dotRows.size(); ++i) {
            ASSERT_EQ(parts.dotRows[i], std::string(kDotRowSent, '\0')) << "dot row " << i;
        }
    }
    // A store of 320-pixel rows printed in a 640-pixel mode, and one whose
    // runs are longer than the rows: each screen row takes what it covers.
    prepare(3);
    setVideoMode(1);
    setPrintColours();
    {
        PrintCapture printer;
        printHalftone();
        PrintParts parts;
        ASSERT_TRUE(splitPrint(printer.bytes(), parts));
        EXPECT_EQ(parts.dotRows.size(), 480u * 4);
        EXPECT_EQ(parts.dotRows[0].substr(0, 160), modelDotRow(0, 0, 320).substr(0, 160));
        EXPECT_EQ(parts.dotRows[0].substr(160), modelDotRow(1, 0, 284).substr(0, 142));
    }
    prepareProgramState(3);
    setPrintColours();
    storePicture([](int, const RunAppender& append) { append(3, 1024); });
    {
        PrintCapture printer;
        printHalftone();
        PrintParts parts;
        ASSERT_TRUE(splitPrint(printer.bytes(), parts));
        ASSERT_EQ(parts.dotRows.size(), 200u * 4);
        const std::string full = std::string(160, '\x77') + std::string(kDotRowSent - 160, '\0');
        EXPECT_EQ(parts.dotRows[0], full);  // pattern 8 row 0 is 7h
    }
    EXPECT_EQ(backend.beeps, 0);
}

TEST_F(HalftonePrintTest, TextBlockLines) {
    prepare(4);
    EXPECT_EQ(halftoneTextBlock(), kKnownTextBlock);

    struct Frame {
        double x, y, length;
        const char* center;
        const char* length_line;
    };
    const Frame frames[] = {
        {-0.3, 0.0, 4.0, "(-0.3000000000000, 0.0000000000000)", "  4.00000000000000   Magnification = 1"},
        {0.25, -1.0, 3.0, "( 0.2500000000000,-1.0000000000000)", "  3.00000000000000   Magnification = 1"},
        {-1.25, 0.5, 1.0 / 1048576, "(-1.2500000000000, 0.5000000000000)",
         "  0.00000095367432   Magnification = 4194304"},
        {0.0, 0.0, 6.0, "( 0.0000000000000, 0.0000000000000)", "  6.00000000000000   Magnification = 0"},
    };
    for (const Frame& f : frames) {
        centerX = f.x;
        centerY = f.y;
        frameLength = f.length;
        const std::string text = halftoneTextBlock();
        EXPECT_NE(text.find(std::string("   Center = ") + f.center + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("   Length  = ") + f.length_line + "\r\n"), std::string::npos) << text;
    }

    screenRecord->minDepth = 1234;
    screenRecord->maxDepth = 8191;
    setBlank(screenRecord->lineage[0]);
    const std::string text = halftoneTextBlock();
    EXPECT_EQ(text.substr(0, 17), "File :         \r\n");
    EXPECT_NE(text.find("   Min/Max depth = 1234/8191\r\n"), std::string::npos);
}

TEST_F(HalftonePrintTest, KeyDuringThePrintEndsTheRasterAndStaysWaiting) {
    prepare(2);                  // 640 x 480 x 16
    backend.keyAtPoll(11, 'm');  // the key arrives at the poll before row 10
    PrintCapture printer;
    printHalftone();
    PrintParts parts;
    ASSERT_TRUE(splitPrint(printer.bytes(), parts));
    EXPECT_EQ(parts.dotRows.size(), 10u * 4);
    EXPECT_EQ(parts.textBlock, kKnownTextBlock);
    EXPECT_EQ(backend.beeps, 0);
    ASSERT_TRUE(pc::keyPressed());
    EXPECT_EQ(pc::readKey(), 'm');
}

TEST_F(HalftonePrintTest, SinkThatCannotBeWrittenBeepsOnceAndSendsNothing) {
    prepare(3);
    for (const char* path : {"/dev/full", "/nonexistent-directory/printer.prn"}) {
        SCOPED_TRACE(path);
        backend.resetCounts();
        pc::openPrinter(path);
        printHalftone();
        EXPECT_EQ(backend.beeps, 1);
        pc::closePrinter();
    }
}

TEST_F(HalftonePrintTest, SinkThatFillsUpBeepsOncePerRemainingRow) {
    prepare(3);  // 200 rows
    PrintCapture printer;
    {
        // Rows 0 to 2 fit; the data of row 3's first dot row is cut short.
        FileSizeLimit full(22 + 3 * kBytesPerScreenRow + 100);
        printHalftone();
    }
    EXPECT_EQ(backend.beeps, 200 - 3);
    const std::string stream = printer.bytes();
    ASSERT_EQ(stream.size(), 22 + 3 * kBytesPerScreenRow + 100);
    EXPECT_EQ(stream.compare(0, 22, kStartSequence), 0);
    EXPECT_EQ(stream.compare(22 + 3 * kBytesPerScreenRow, 7, kRasterHeader), 0);
}

TEST_F(HalftonePrintTest, FailureAfterTheLastRowIsDroppedAndNotKeptPending) {
    prepare(3);
    PrintCapture printer;
    const std::size_t rasterEnd = 22 + 200 * kBytesPerScreenRow;
    {
        FileSizeLimit full(rasterEnd + 5);  // the closing sequence does not fit
        printHalftone();
    }
    EXPECT_EQ(backend.beeps, 0);
    EXPECT_EQ(printer.bytes().size(), rasterEnd + 5);

    // With room again the next print is whole.
    printHalftone();
    EXPECT_EQ(backend.beeps, 0);
    const std::string stream = printer.bytes();
    PrintParts parts;
    ASSERT_TRUE(splitPrint(stream.substr(rasterEnd + 5), parts));
    EXPECT_EQ(parts.dotRows.size(), 200u * 4);
}

}  // namespace
