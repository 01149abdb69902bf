/*
 * Puts the whole program into a known state for each data-file test and offers pictures, file
 * access and screen reads to go with it. SetUp installs the fake backend first, since the start-up
 * already runs on it, then starts the program once per process and after that only resets its
 * globals. TearDown undoes what would outlive the fixture.
 */
#include "tests/support/files_support.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/compute_settings.h"
#include "app/startup.h"
#include "compute/kernels.h"
#include "core/color_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "core/start_settings.h"
#include "display/video_modes.h"
#include "pc/pc.h"
#include "pc/test_hooks.h"
#include "tests/support/pattern_picture.h"

namespace {
// Free heap measured right after the one start-up; each later test gets this amount as its budget
// again.
std::size_t heapAfterStartUp = 0;
}  // namespace

void FilesTest::SetUp() {
    backend_ = &installFakeBackend();
    backend_->whenKeysRunOut = FakeBackend::WhenKeysRunOut::NoteAndLeave;
    backend_->tonesTakeTime = false;
    waits_ = {};
    backend_->onSleep = [this](std::uint64_t micros) {
        // Only sleeps of a second or more count as message waits. The hook runs as the sleep
        // begins, while the message is still on screen; a wait of 3000000 microseconds is noted as
        // 3000.
        if (micros < 1000000) return;
        waits_.rowTwelve.push_back(textRow(12));
        waits_.rowEleven.push_back(textRow(11));
        waits_.millis.push_back(micros / 1000);
    };
    pc::testing::failDataFileWrites(-1);
    if (screenRecord == nullptr) {
        currentBuild = &kernels32::build;
        ASSERT_TRUE(startUp());
        heapAfterStartUp = pc::heapFreeBytes();
    }
    // Back to the start-up state: one empty block, a blank lineage, the defaults.
    resetRunStore();
    pc::testing::setHeapBudget(heapAfterStartUp);
    for (FileName& entry : screenRecord->lineage) setBlank(entry);
    takeStartSettings();
    pictureValid = false;
    screenState = kFileScreen;
    setVideoMode(videoMode);

    // Remembered before the change of directory, so that TearDown can go back.
    previousDirectory_ = std::filesystem::current_path().string();
    dir_ = std::make_unique<TempDir>();
    std::filesystem::current_path(dir_->path());
    dataPath.assign(dir_->path());
}

void FilesTest::TearDown() {
    // The hook holds this fixture's address, and the backend lives on until the next one is
    // installed.
    backend_->onSleep = nullptr;
    pc::testing::failDataFileWrites(-1);
    // Leave the directory before it is deleted: the next SetUp asks for the current path, which
    // fails if that directory is gone.
    std::filesystem::current_path(previousDirectory_);
    dir_.reset();
}

void storeTestPicture(std::uint8_t mode, int rows, int maxRun, std::uint32_t seed) {
    setVideoMode(mode);
    resetRunStore();
    // Read after setVideoMode, so that the size is that of the new mode. A failed append returns
    // from here before pictureValid is set.
    const int width = lastX + 1;
    const int height = rows < 0 ? lastY + 1 : rows;
    ASSERT_TRUE(appendPatternPicture(width, height, maxRun, seed));
    videoMode = mode;
    screenRecord->videoMode = mode;
    screenRecord->computeMode = computeMode;
    screenRecord->maxDepth = maxDepth;
    screenRecord->minDepth = 1;
    screenRecord->startStamp = {100, 1, 2, 3, 4, 5};
    screenRecord->endStamp = {100, 1, 2, 3, 5, 6};
    pictureValid = true;
}

void storePictureOfBlocks(int blocks) {
    resetRunStore();
    // Depth and length both vary with n: n = 7 gives depth 7 and 4 pixels, n = 50 gives depth 0
    // and 3 pixels. The loop stops as soon as the last block wanted has been opened, and the 100
    // runs after it put some data there.
    for (std::uint16_t n = 0; screenRecord->blockCount < blocks; ++n)
        ASSERT_TRUE(appendRun(n % 50, static_cast<std::uint16_t>(1 + n % 4)));
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(appendRun(7, 3));
    screenRecord->videoMode = videoMode;
    screenRecord->computeMode = computeMode;
    screenRecord->maxDepth = maxDepth;
    screenRecord->minDepth = 1;
    pictureValid = true;
}

std::string lineageText() {
    std::string text;
    for (const FileName& entry : screenRecord->lineage) {
        if (isBlank(entry)) break;
        if (!text.empty()) text += ",";
        text += entry.str();
    }
    return text;
}

std::vector<unsigned char> fileBytes(const std::string& path) { return readBinaryFile(path); }

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string textRow(int row) {
    std::string text;
    // Rows count from 1, the adapter's array from 0.
    for (const pc::TextCell& cell : pc::adapter().text[row - 1]) text += static_cast<char>(cell.character);
    return text;
}

std::uint8_t attributeAt(int column, int row) { return pc::adapter().text[row - 1][column - 1].attribute; }
