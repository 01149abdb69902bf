// startUp: the start-up values of the globals, the ScreenRecord and the first
// DataBlock, and the out-of-memory stop before any screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/compute_settings.h"
#include "app/startup.h"
#include "compute/kernels.h"
#include "core/color_state.h"
#include "core/constants.h"
#include "core/cursor_state.h"
#include "core/data_path.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/random.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "pc/test_hooks.h"
#include "tests/support/compute_support.h"
#include "tests/support/headless_run.h"
#include "tests/support/shell_support.h"

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        useScript("");
        releaseStartUpBuffers();
        currentBuild = &kernels32::build;
    }
    void TearDown() override { releaseStartUpBuffers(); }
};

TEST_F(StartUp, SetsEveryStartUpValue) {
    // Disturb what startUp must set.
    pictureValid = true;
    videoMode = 1;
    computeMode = kReals;
    maxDepth = 9;
    viewAction = kMagnifyFrame;
    screenState = kQuit;
    centerX = centerY = frameLength = 7.0;
    cursorShown = cursorDrawn = true;
    cursorHalfHeight = 3;

    ASSERT_TRUE(startUp());

    EXPECT_FALSE(pictureValid);
    EXPECT_EQ(videoMode, 4);
    EXPECT_EQ(computeMode, 1);
    EXPECT_EQ(maxDepth, 50);
    EXPECT_EQ(viewAction, 0);
    EXPECT_EQ(screenState, kInfoScreen);
    EXPECT_EQ(centerX, -0.3);
    EXPECT_EQ(centerY, 0.0);
    EXPECT_EQ(frameLength, 4.0);
    EXPECT_EQ(lastX, 639);
    EXPECT_EQ(lastY, 349);
    EXPECT_EQ(colorMask, 15);
    EXPECT_EQ(cursorX, 319);
    EXPECT_EQ(cursorY, 174);
    EXPECT_EQ(cursorHalfHeight, 40);
    EXPECT_FALSE(cursorShown);
    EXPECT_FALSE(cursorDrawn);
    EXPECT_FALSE(mouseAbsent);                // the headless mouse has two buttons
    EXPECT_EQ(pc::adapter().biosMode, 0x10);  // EGA 640 x 350 until a screen sets its own

    ASSERT_NE(firstBlock, nullptr);
    EXPECT_EQ(firstBlock->image.used, 0);
    EXPECT_EQ(firstBlock->next, nullptr);

    ASSERT_NE(screenRecord, nullptr);
    EXPECT_EQ(screenRecord->videoMode, 4);
    EXPECT_EQ(screenRecord->computeMode, 1);
    EXPECT_EQ(screenRecord->maxDepth, 50);
    for (const FileName& entry : screenRecord->lineage) {
        EXPECT_EQ(entry.length, 8);
        EXPECT_EQ(std::memcmp(entry.text, "        ", 8), 0);
    }
    for (int d = 0; d < kHistogramSize; ++d) {
        ASSERT_EQ(screenRecord->colorMap[d], d % 16) << d;
        ASSERT_EQ(colorMap[d], d % 16) << d;
    }
    // The saved colours are the adapter's registers right after the start-up mode set.
    EXPECT_EQ(std::memcmp(screenRecord->palette, pc::adapter().dac, sizeof screenRecord->palette), 0);
    EXPECT_EQ(std::memcmp(palette, screenRecord->palette, sizeof palette), 0);
}

TEST_F(StartUp, SeedsTheRandomNumbersFromTheTimeOfDay) {
    // The test clock 03:04:05.06: low word hour x 256 + minute, high word second x 256 + hundredths.
    seedRandom((5u * 256 + 6) << 16 | (3u * 256 + 4));
    std::vector<std::uint32_t> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(randomInt(100000));
    seedRandom(0);
    ASSERT_TRUE(startUp());
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(randomInt(100000));
    EXPECT_EQ(drawn, expected);
}

TEST(ConstantTables, TextsHaveTheirFixedWidths) {
    EXPECT_STREQ(computeModeNames[0], "reals.   ");
    EXPECT_STREQ(computeModeNames[1], "integers.");
    EXPECT_STREQ(magnitudeLetters, " KMGTQD");
}

TEST_F(StartUp, DataPathIsTheCurrentDirectoryAsDosShowsIt) {
    ASSERT_TRUE(startUp());
    const std::string path = dataPath.str();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.substr(0, 3), "C:\\");
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_EQ(path, pc::currentDirectory().substr(0, 79));
}

// DOS never had a directory longer than the 79 characters of dataPath; a
// deeper host directory keeps its drive and its last names.
TEST_F(StartUp, ADeepDirectoryShowsItsLastNamesInTheDataPath) {
    TempDir dir;
    std::string deep = dir.path();
    for (const char* name : {"documents_of_ann", "fractal_pictures", "explorations", "experiments", "deep_zoom_area"}) {
        deep += "/";
        deep += name;
        ASSERT_TRUE(std::filesystem::create_directory(deep));
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    ASSERT_GT(pc::currentDirectory().size(), 79u);
    const bool started = startUp();
    std::filesystem::current_path(previous);
    ASSERT_TRUE(started);

    const std::string path = dataPath.str();
    EXPECT_LE(path.size(), 79u);
    EXPECT_EQ(path.substr(0, 7), "C:\\...\\");
    const std::string end = "\\fractal_pictures\\explorations\\experiments\\deep_zoom_area";
    ASSERT_GE(path.size(), end.size());
    EXPECT_EQ(path.substr(path.size() - end.size()), end);
}

TEST(DataPathText, ShortPathsStayAndLongOnesKeepTheirEnd) {
    EXPECT_EQ(dataPathText("C:\\"), "C:\\");
    EXPECT_EQ(dataPathText("C:\\tmp\\pictures"), "C:\\tmp\\pictures");
    const std::string fits = "C:\\" + std::string(76, 'a');  // 79 characters
    EXPECT_EQ(dataPathText(fits), fits);
    const std::string names = "C:\\" + std::string(40, 'a') + "\\" + std::string(30, 'b') + "\\" + std::string(20, 'c');
    EXPECT_EQ(dataPathText(names), "C:\\...\\" + std::string(30, 'b') + "\\" + std::string(20, 'c'));
    // One name too long for the row: its end.
    const std::string one = "C:\\" + std::string(100, 'x') + "yz";
    EXPECT_EQ(dataPathText(one), "C:\\..." + std::string(71, 'x') + "yz");
    EXPECT_EQ(dataPathText(one).size(), 79u);
}

TEST_F(StartUp, WithoutAMouseDriverTheMouseIsAbsent) {
    pc::setMouseInstalled(false);
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(mouseAbsent);
    pc::setMouseInstalled(true);
}

TEST_F(StartUp, OutOfMemoryForEitherBufferFailsCleanly) {
    // Room for the record but not the block, then room for neither: nothing
    // stays allocated and no screen is set up.
    for (const std::size_t budget : {std::size_t{45056}, std::size_t{1000}}) {
        pc::setTextMode();
        pc::testing::setHeapBudget(budget);
        EXPECT_FALSE(startUp()) << budget;
        EXPECT_EQ(pc::heapFreeBytes(), budget);
        EXPECT_EQ(pc::adapter().biosMode, 0x03);
    }
}

TEST_F(StartUp, MainSequenceStopsWithAMessageWhenTheBuffersDoNotFit) {
    pc::setTextMode();
    pc::testing::setHeapBudget(2 * 45056);  // the block's chain link does not fit any more
    ::testing::internal::CaptureStderr();
    const int exitCode = runMainSequence();
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(message.rfind("vorn32: not enough memory", 0), 0u) << message;
    EXPECT_EQ(pc::adapter().biosMode, 0x03);
}

}  // namespace
