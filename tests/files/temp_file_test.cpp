// The kept picture when the user closes the window instead of quitting: the
// program ends as a quit does, keeping a complete picture in temp.vrn.
#include <filesystem>

#include "compute/run_store.h"
#include "files/data_file.h"
#include "shell/globals.h"
#include "shell/platform/pc.h"
#include "shell/startup.h"
#include "tests/files/files_support.h"

namespace {

namespace fs = std::filesystem;

using TempFileTest = FilesTest;

// Runs the whole program on these keys, then closes the window; returns in
// the parent when the program's process has ended with exit code 0.
void runUntilTheWindowCloses(FilesBackend& backend, std::vector<FilesBackend::Key> keys, bool whileBusy = false) {
    backend.keys = std::move(keys);
    backend.closeWindowWhenDone = !whileBusy;
    backend.closeWindowWhenBusy = whileBusy;
    EXPECT_EXIT(
        {
            // The program's start-up takes buffers of its own: the test's are
            // given back first, so that nothing is lost when the process ends.
            resetRunStore();
            pc::heapRelease(screenRecord, sizeof(ScreenRecord));
            pc::heapRelease(firstBlock, sizeof(DataBlock));
            screenRecord = nullptr;
            firstBlock = nullptr;
            runMainSequence();
            std::exit(99);  // the close must end the process before this
        },
        ::testing::ExitedWithCode(0), "");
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
        std::vector<FilesBackend::Key> keys = {{'F', 0}, {'R', 0}};
        for (const FilesBackend::Key& k : typed("PIC")) keys.push_back(k);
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

}  // namespace
