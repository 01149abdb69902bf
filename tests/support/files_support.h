// Set-up shared by the data-file tests: the program state after start-up,
// a keyboard fed from a list, beeps and 3-second waits recorded, and a
// fresh current directory for every test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/screen_record.h"
#include "tests/support/fake_backend.h"
#include "tests/support/headless_run.h"
#include "tests/support/program_state.h"

// The message rows at the start of every wait of a second or more.
struct LongWaits {
    std::vector<std::string> rowTwelve;  // the FILE screen's message row
    std::vector<std::string> rowEleven;  // the INFO screen's message row
    std::vector<std::uint64_t> millis;
};

// Every test runs on the state the start-up leaves (the start-up itself runs
// once per process: its buffers are never freed), in an empty directory of
// its own that is also the current directory and the data path.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Keys in order; once they run out a read notes it and leaves the screen.
    FakeBackend& keyboard() { return *backend_; }
    LongWaits& waits() { return waits_; }
    std::string file(const std::string& name) const { return dir_->file(name); }

private:
    FakeBackend* backend_ = nullptr;
    LongWaits waits_;
    std::unique_ptr<TempDir> dir_;
    std::string previousDirectory_;
};

// Fills the run store with a picture of the given video mode: `rows` rows of
// the mode's width (all of them for -1), runs of 1 to maxRun pixels from a
// seeded pattern. Sets the record's settings and the globals as a completed
// generation does, and pictureValid.
void storeTestPicture(std::uint8_t mode, int rows = -1, int maxRun = 40, std::uint32_t seed = 1);
// Appends 2-byte runs until the chain has `blocks` blocks and a few more runs.
void storePictureOfBlocks(int blocks);

std::string lineageText();  // entries up to the first blank one, joined by ","
std::vector<unsigned char> fileBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
// Row 1 to 25 of the text screen as its 80 code page 437 bytes.
std::string textRow(int row);
std::uint8_t attributeAt(int column, int row);
