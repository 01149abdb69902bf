// The printer channel: the default file where the program started, files
// appended to, a command that gets each page at its form feed, and the
// scanner that finds those form feeds in PCL.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "pc/page_courier.h"
#include "pc/pc.h"
#include "pc/pcl_pages.h"
#include "pc/platform_setup.h"
#include "tests/support/headless_run.h"

namespace {

// Changes the working directory for the life of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path) {
        char buffer[PATH_MAX];
        if (getcwd(buffer, sizeof buffer) != nullptr) saved = buffer;
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~WorkingDirectory() { EXPECT_EQ(chdir(saved.c_str()), 0); }

private:
    std::string saved;
};

std::string fileText(const std::string& path) {
    const auto bytes = readBinaryFile(path);
    return std::string(bytes.begin(), bytes.end());
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The text of `path` once it is `expected`, or what it holds after a few seconds:
// pages reach a command on a thread of their own.
std::string fileTextOnce(const std::string& path, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fileExists(path) && (text = fileText(path)) == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
}

TEST(PrinterSink, DefaultFileStaysInTheStartDirectoryAndIsAppendedTo) {
    TempDir start, elsewhere;
    writeTextFile(start.file("vornax.prn"), "earlier\n");
    {
        WorkingDirectory in(start.path());
        ASSERT_TRUE(pc::openPrinter(""));
    }
    WorkingDirectory moved(elsewhere.path());  // as when the data path changes
    EXPECT_TRUE(pc::printerWrite("page one\x0C"));
    EXPECT_TRUE(pc::printerWrite(std::string_view("\x00\x1A\x0D\x0A", 4)));
    pc::closePrinter();
    EXPECT_EQ(fileText(start.file("vornax.prn")), std::string("earlier\npage one\x0C\x00\x1A\r\n", 21));
    EXPECT_FALSE(fileExists(elsewhere.file("vornax.prn")));
}

TEST(PrinterSink, FileIsMadeOnlyWhenSomethingIsPrinted) {
    TempDir dir;
    ASSERT_TRUE(pc::openPrinter(dir.file("out.prn")));
    pc::closePrinter();
    EXPECT_FALSE(fileExists(dir.file("out.prn")));
    ASSERT_TRUE(pc::openPrinter(dir.file("out.prn")));
    EXPECT_TRUE(pc::printerWrite("x"));
    pc::closePrinter();
    EXPECT_EQ(fileText(dir.file("out.prn")), "x");
}

TEST(PrinterSink, SinkThatCannotBeOpenedFailsEveryWrite) {
    EXPECT_FALSE(pc::openPrinter("/nonexistent-directory/out.prn"));
    EXPECT_FALSE(pc::printerWrite("x"));
    pc::closePrinter();
}

TEST(PrinterSink, CommandGetsEachPageAtItsFormFeed) {
    TempDir dir;
    const std::string pages = dir.file("pages");
    ASSERT_TRUE(pc::openPrinter("|{ cat; echo '<end>'; } >> '" + pages + "'"));
    // A form feed inside raster data does not end the page.
    EXPECT_TRUE(
        pc::printerWrite("\x1B"
                         "E"
                         "\x1B"
                         "*p1x20y"
                         "\x1B"
                         "*b3W\x0C\x0C\x0C"
                         "text"));
    EXPECT_FALSE(fileExists(pages));
    EXPECT_TRUE(pc::printerWrite("\r\n\x0C"));
    const std::string first =
        "\x1B"
        "E"
        "\x1B"
        "*p1x20y"
        "\x1B"
        "*b3W\x0C\x0C\x0C"
        "text\r\n\x0C<end>\n";
    EXPECT_EQ(fileTextOnce(pages, first), first);
    EXPECT_TRUE(pc::printerWrite("second\x0C"));
    EXPECT_TRUE(pc::printerWrite("unfinished"));
    pc::closePrinter();  // the unfinished page is handed over too
    EXPECT_EQ(fileText(pages),
              "\x1B"
              "E"
              "\x1B"
              "*p1x20y"
              "\x1B"
              "*b3W\x0C\x0C\x0C"
              "text\r\n\x0C<end>\n"
              "second\x0C<end>\nunfinished<end>\n");
}

TEST(PageCourier, TellsWhichPagesTheCommandDidNotTake) {
    struct Case {
        std::string command;
        std::string reason;  // empty: delivered
    };
    const Case cases[] = {
        {"cat > /dev/null", ""},
        {"cat > /dev/null; exit 3", "the command ended with status 3"},
        {"exec 0<&-; sleep 0.2", "the command did not read the whole page"},
        {"kill -9 $$", "the command was ended by signal 9"},
        {"no-such-command-here 2>/dev/null", "the command ended with status 127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        pc::PageCourier courier(c.command);
        ASSERT_TRUE(courier.hand({1, std::vector<std::uint8_t>(200000, 0x55)}));
        ASSERT_TRUE(courier.awaitAll(10000));
        const auto failures = courier.takeFailures();
        if (c.reason.empty()) {
            EXPECT_TRUE(failures.empty());
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].number, 1);
            EXPECT_EQ(failures[0].bytes, 200000u);
            EXPECT_EQ(failures[0].reason, c.reason);
        }
    }
}

TEST(PageCourier, CommandThatNeverReadsHoldsNobodyUp) {
    pc::PageCourier courier("sleep 30 > /dev/null 2>&1");
    const auto start = std::chrono::steady_clock::now();
    // More than a pipe holds: the writer blocks on the first page, the rest wait.
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(courier.hand({page, std::vector<std::uint8_t>(300000, 0)}));
    }
    EXPECT_EQ(courier.pagesInHand(), 3);
    EXPECT_FALSE(courier.awaitAll(100));
    const auto lost = courier.finish(200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(lost.size(), 3u);
    EXPECT_EQ(lost[0].number, 1);
    EXPECT_EQ(lost[0].reason, "still being handed over at the end (the command did not read it)");
    EXPECT_EQ(lost[2].number, 3);
    EXPECT_EQ(lost[2].reason, "not started before the end");
}

TEST(PageCourier, RefusesPagesBeyondItsQueue) {
    pc::PageCourier courier("sleep 30 > /dev/null 2>&1");
    std::size_t taken = 0;
    while (taken < 2 * pc::PageCourier::kMostWaiting && courier.hand({1, std::vector<std::uint8_t>(70000, 0)})) ++taken;
    // One page is with the writer, the rest wait in the queue.
    EXPECT_LE(taken, pc::PageCourier::kMostWaiting + 1);
    EXPECT_GE(taken, pc::PageCourier::kMostWaiting);
    EXPECT_EQ(courier.finish(0).size(), taken);
}

// A page beyond the 32 waiting is refused with the reason: the queue is full.
TEST(PrinterSink, APageBeyondTheQueueIsRefusedAsTheQueueIsFull) {
    ASSERT_TRUE(pc::openPrinter("|sleep 2 > /dev/null 2>&1"));
    const std::vector<std::uint8_t> page = [] {
        std::vector<std::uint8_t> bytes(70000, 'x');
        bytes.back() = 0x0C;
        return bytes;
    }();
    for (std::size_t i = 0; i < pc::PageCourier::kMostWaiting + 2; ++i) pc::printerWrite(page.data(), page.size());
    ::testing::internal::CaptureStderr();
    pc::closePrinter();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(70000 bytes) was not delivered to 'sleep 2 > /dev/null 2>&1': refused: the queue is full (32 "
                       "pages were waiting for the command)"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("stopped taking pages"), std::string::npos) << err;
}

// A FIFO nobody reads never holds the open: the print fails then, at once.
TEST(PrinterSink, AFifoNobodyReadsIsAPrinterErrorAtThePrintNotAWait) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_TRUE(pc::openPrinter(dir.file("fifo")));
    EXPECT_FALSE(pc::printerWrite("page\x0C"));
    pc::closePrinter();
}

TEST(PclPageScanner, FormFeedsOutsideCommandsAndTheirData) {
    struct Case {
        std::string stream;
        std::vector<std::size_t> pageEnds;  // offsets of the bytes that end a page
    };
    const Case cases[] = {
        {"ab\x0C"
         "c\x0C",
         {2, 4}},
        {"\x1B"
         "*b2W\x0C\x0C\x0C",
         {7}},
        {"\x1B"
         "*b2w\x0C\x0C"
         "0W\x0C",
         {9}},  // lower-case final: another parameter follows
        {"\x1B"
         "*p1x20y\x0C",
         {8}},
        {"\x1B"
         "E\x0C",
         {2}},
        {"\x1B"
         "*rB\x1B"
         "*p2025Y\x0C",
         {12}},
        {"\x1B"
         "*b0W\x0C",
         {5}},
    };
    for (const Case& c : cases) {
        pc::PclPageScanner scanner;
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < c.stream.size(); ++i) {
            if (scanner.take(static_cast<std::uint8_t>(c.stream[i]))) ends.push_back(i);
        }
        EXPECT_EQ(ends, c.pageEnds) << testing::PrintToString(c.stream);
    }
}

}  // namespace
