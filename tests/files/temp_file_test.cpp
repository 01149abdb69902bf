// The kept picture when the user closes the window instead of quitting: the
// program ends as a quit does, keeping a complete picture in temp.vrn.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "files/data_file.h"
#include "pc/pc.h"
#include "tests/support/files_support.h"

namespace {

namespace fs = std::filesystem;

using TempFileTest = FilesTest;

// Runs the whole program on these keys, then closes the window; returns in
// the parent when the run has ended (by pc::RunEnds) with `exitCode`.
// The program's start-up takes buffers of its own: the test's are given
// back first, so that nothing is lost when the process ends.
void giveBackTheTestsBuffers() {
    resetRunStore();
    pc::heapRelease(screenRecord, sizeof(ScreenRecord));
    pc::heapRelease(firstBlock, sizeof(DataBlock));
    screenRecord = nullptr;
    firstBlock = nullptr;
}

void runUntilTheWindowCloses(FakeBackend& backend, std::vector<FakeBackend::Key> keys, bool whileBusy = false,
                             int exitCode = 0, const char* stderrPattern = "") {
    backend.type(std::move(keys));
    backend.closeWindowWhenIdle = !whileBusy;
    backend.closeWindowWhenBusy = whileBusy;
    EXPECT_EXIT(
        {
            giveBackTheTestsBuffers();
            try {
                runMainSequence();
            } catch (const pc::RunEnds& end) {
                // What the launcher does when the window was closed.
                if (end.cause == pc::RunEnds::Cause::HostQuit) std::exit(shutDownAtHostQuit());
            }
            std::exit(99);  // the close must end the run before this
        },
        ::testing::ExitedWithCode(exitCode), stderrPattern);
}

TEST_F(TempFileTest, ClosingTheWindowKeepsACompletePicture) {
    runUntilTheWindowCloses(keyboard(), {{'G', 0}, {'I', 0}});  // closed on the INFO screen
    EXPECT_TRUE(fs::exists("temp.vrn"));
    EXPECT_EQ(fs::file_size("temp.vrn") % 45056, 0u);
}

TEST_F(TempFileTest, ClosingTheWindowWithoutAPictureKeepsNothing) {
    runUntilTheWindowCloses(keyboard(), {{'F', 0}});  // closed on the FILE screen
    EXPECT_FALSE(fs::exists("temp.vrn"));
}

// Closing the window is a quit with "Q" whatever key came last: an "x" on
// the VIEW screen (the cyclic colours) or the FILE screen does not count as
// the INFO screen's "X".
TEST_F(TempFileTest, ClosingTheWindowAfterAnXKeepsThePicture) {
    storeTestPicture(4);
    ASSERT_TRUE(writeDataFileChecked("PIC"));
    for (const char last : {'x', 'X'}) {
        fs::remove("temp.vrn");
        std::vector<FakeBackend::Key> keys = {{'F', 0}, {'R', 0}};
        for (const FakeBackend::Key& k : typed("PIC")) keys.push_back(k);
        keys.push_back({static_cast<std::uint8_t>(last), 0});  // on the VIEW screen
        runUntilTheWindowCloses(keyboard(), keys);
        EXPECT_TRUE(fs::exists("temp.vrn")) << last << " on the VIEW screen";

        fs::remove("temp.vrn");
        keys.back() = {'F', 0};
        keys.push_back({static_cast<std::uint8_t>(last), 0});  // on the FILE screen
        runUntilTheWindowCloses(keyboard(), keys);
        EXPECT_TRUE(fs::exists("temp.vrn")) << last << " on the FILE screen";
    }
}

// A window closed while a picture is being generated ends the program with
// an incomplete picture, which must not replace the kept one.
TEST_F(TempFileTest, ClosingTheWindowDuringAGenerationKeepsThePreviousTempFile) {
    storeTestPicture(4);
    ASSERT_TRUE(writeDataFileChecked("temp"));
    const std::vector<unsigned char> kept = fileBytes("temp.vrn");
    for (const char command : {'G', 'M'}) {
        runUntilTheWindowCloses(keyboard(), {{static_cast<std::uint8_t>(command), 0}}, true);
        EXPECT_EQ(fileBytes("temp.vrn"), kept) << command;
    }
}

// temp.vrn cannot be written (a directory stands in its place): Q never
// drops the picture without a word. It beeps, says so, and leaves the user
// on the INFO screen (from INFO or VIEW) or the FILE screen; X still quits.
// Runs the program to its end and reports on stderr where the message that
// the picture was not kept was shown ("info": row 11, "file": row 12).
[[noreturn]] void runAndTellWhereTheMessageWasShown(const FakeBackend& backend, const LongWaits& waits) {
    giveBackTheTestsBuffers();
    const int code = runMainSequence();
    const std::string message = "     File TEMP could not be written.";
    const std::string row = message + std::string(80 - message.size(), ' ');
    std::string shown;
    for (std::size_t i = 0; i < waits.millis.size(); ++i) {
        if (waits.millis[i] != 3000) continue;
        if (waits.rowEleven[i] == row) shown += " info";
        if (waits.rowTwelve[i] == row) shown += " file";
    }
    std::fprintf(stderr, "code %d, beeps %d, shown%s, temp %s\n", code, backend.beeps, shown.c_str(),
                 fs::is_directory("temp.vrn") ? "stays" : "replaced");
    std::exit(backend.ranOutOfKeys ? 1 : 0);
}

// temp.vrn cannot be written (a directory stands in its place): Q never
// drops the picture without a word. It beeps, says so, and leaves the user
// on the INFO screen (from INFO or VIEW) or the FILE screen; X still quits.
TEST_F(TempFileTest, AQuitThatCannotKeepThePictureStaysAndSaysSo) {
    storeTestPicture(4);
    ASSERT_TRUE(writeDataFileChecked("PIC"));
    fs::create_directory("temp.vrn");  // the start beeps once: no kept picture
    // Read PIC, Q on VIEW; Q on the FILE screen; Q on INFO; then X.
    std::vector<FakeBackend::Key> keys = {{'F', 0}, {'R', 0}};
    for (const FakeBackend::Key& k : typed("PIC")) keys.push_back(k);
    for (const char c : {'Q', 'F', 'Q', 'I', 'Q', 'X'}) keys.push_back({static_cast<std::uint8_t>(c), 0});
    keyboard().type(keys);
    keyboard().closeWindowWhenIdle = true;  // should the keys not reach the end
    EXPECT_EXIT(runAndTellWhereTheMessageWasShown(keyboard(), waits()), ::testing::ExitedWithCode(0),
                "code 0, beeps 4, shown info file info, temp stays");
}

// Closing the window when the picture cannot be kept says so and ends with 1.
TEST_F(TempFileTest, ClosingTheWindowWhenThePictureCannotBeKeptEndsWithOne) {
    fs::create_directory("temp.vrn");
    runUntilTheWindowCloses(keyboard(), {{'G', 0}, {'I', 0}}, false, 1, "the picture could not be kept");
    EXPECT_TRUE(fs::is_directory("temp.vrn"));
    // Without a picture there is nothing to lose.
    runUntilTheWindowCloses(keyboard(), {{'F', 0}}, false, 0, "");
}

}  // namespace
