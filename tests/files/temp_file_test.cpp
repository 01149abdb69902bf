// The kept picture when the user closes the window instead of quitting: the
// program ends as a quit does, keeping a complete picture in temp.vrn.
#include <filesystem>

#include "shell/globals.h"
#include "shell/startup.h"
#include "tests/files/files_support.h"

namespace {

namespace fs = std::filesystem;

using TempFileTest = FilesTest;

// Runs the whole program on these keys, then closes the window; returns in
// the parent when the program's process has ended with exit code 0.
void runUntilTheWindowCloses(FilesBackend& backend, std::vector<FilesBackend::Key> keys) {
    backend.keys = std::move(keys);
    backend.closeWindowWhenDone = true;
    EXPECT_EXIT(
        {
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

}  // namespace
