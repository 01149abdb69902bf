// Set-up shared by the data-file tests: the program state after start-up,
// a keyboard fed from a list, beeps and 3-second waits recorded, and a
// fresh current directory for every test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/backend.h"
#include "core/screen_record.h"
#include "tests/support/headless_run.h"

class FilesBackend final : public pc::Backend {
public:
    // Keys in the order they arrive; an extended key is {0, scan code}.
    struct Key {
        std::uint8_t character;
        std::uint8_t scanCode;
    };
    std::vector<Key> keys;
    std::size_t nextKey = 0;
    bool ranOut = false;  // the screen asked for more keys than the test gave
    // When the keys are used up and the program is idle: the user closes the window.
    bool closeWindowWhenDone = false;
    // When the keys are used up and the program polls while busy (a generation
    // running): the user closes the window.
    bool closeWindowWhenBusy = false;
    int beeps = 0;
    // Row 12 of the text screen at the start of every wait of a second or more.
    std::vector<std::string> rowTwelveDuringWaits;
    std::vector<std::string> rowElevenDuringWaits;  // the INFO screen's message row
    std::vector<std::uint64_t> waitMillis;

    void attach(const pc::Adapter&) override {}
    void present(const pc::Adapter&) override {}
    pc::InputEvent nextEvent(pc::InputNeed need) override;
    std::uint64_t monotonicMicros() override { return micros_; }
    pc::WallTime localTime() override { return {2024, 5, 6, 7, 8, 9, 10}; }
    void sleepMicros(std::uint64_t micros) override;
    void tone(int hertz, int milliseconds) override;

private:
    std::uint64_t micros_ = 0;
};

// Typed text as keys, with Enter at the end.
std::vector<FilesBackend::Key> typed(const std::string& text);

// Every test runs on the state the start-up leaves (the start-up itself runs
// once per process: its buffers are never freed), in an empty directory of
// its own that is also the current directory and the data path.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    FilesBackend& keyboard() { return *backend_; }
    std::string file(const std::string& name) const { return dir_->file(name); }

private:
    std::unique_ptr<FilesBackend> backend_;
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

// Everything readDataFile may change, for "nothing has changed" checks.
struct ProgramState {
    std::vector<std::uint8_t> record;
    std::vector<std::vector<std::uint8_t>> blocks;  // whole images in chain order
    double centerX, centerY, frameLength;
    std::vector<std::uint8_t> palette, colorMap;
    int videoMode, maxDepth, computeMode;
    bool pictureValid;
    bool operator==(const ProgramState&) const = default;
};
ProgramState captureState();

std::string lineageText();  // entries up to the first blank one, joined by ","
std::vector<unsigned char> fileBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
// Row 1 to 25 of the text screen as its 80 code page 437 bytes.
std::string textRow(int row);
std::uint8_t attributeAt(int column, int row);
