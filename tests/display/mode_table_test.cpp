// The mode table: the modes the program has, as the INFO screen names them
// and the data files number them, and what the rest of the program reads from
// it (the count, the cycle, the texts' range, the largest picture).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "display/mode_table.h"
#include "display/video_modes.h"
#include "pc/bios_defaults.h"
#include "pc/pc.h"
#include "tests/support/fake_backend.h"

namespace {

using pc::ColorModel;

TEST(ModeTable, HoldsEveryModeWithItsNameGeometryAndColours) {
    struct Row {
        int number;
        const char* name;
        std::uint8_t biosMode;
        int width, height;
        ColorModel colors;
        int colorMask;
        LineRoutine hLine;
    };
    const Row expected[] = {
        {1, "S-VGA 640X480  256 colors", 0x5F, 640, 480, ColorModel::Dac256, 255, &drawByteHLine},
        {2, "VGA 640X480 16 colors    ", 0x12, 640, 480, ColorModel::Palette16, 15, &drawPlanarHLine},
        {3, "VGA 320X200 256 colors   ", 0x13, 320, 200, ColorModel::Dac256, 255, &drawByteHLine},
        {4, "EGA 640X350 16 colors    ", 0x10, 640, 350, ColorModel::Palette16, 15, &drawPlanarHLine},
        {5, "CGA 320X200 4 colors     ", 0x04, 320, 200, ColorModel::Cga4, 3, &drawBiosPixelHLine},
        {6, "CGA 640X200 2 colors     ", 0x06, 640, 200, ColorModel::Cga2, 1, &drawBiosPixelHLine},
    };
    ASSERT_EQ(kVideoModeCount, 6);
    for (const Row& e : expected) {
        SCOPED_TRACE(e.number);
        const VideoMode* row = findVideoMode(e.number);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->number, e.number);
        EXPECT_EQ(row->name, e.name);
        EXPECT_EQ(row->graphics.biosMode, e.biosMode);
        EXPECT_EQ(row->graphics.width, e.width);
        EXPECT_EQ(row->graphics.height, e.height);
        EXPECT_EQ(row->graphics.colors, e.colors);
        EXPECT_EQ(row->colorMask, e.colorMask);
        EXPECT_EQ(row->hLine, e.hLine);
    }
}

TEST(ModeTable, NumbersOutsideTheTableAreNoModeAndTheCycleWrapsToTheFirst) {
    for (int number : {-1, 0, kVideoModeCount + 1, 255, 256}) EXPECT_EQ(findVideoMode(number), nullptr) << number;
    EXPECT_EQ(nextVideoMode(4), 5);
    EXPECT_EQ(nextVideoMode(5), 6);
    EXPECT_EQ(nextVideoMode(6), 1);
    EXPECT_EQ(nextVideoMode(0), 1);  // a byte from a data file that names no mode
    EXPECT_EQ(nextVideoMode(200), 1);
    EXPECT_EQ(videoModeRange(), "1 to 6");
    EXPECT_EQ(mostModePixels(), 640LL * 480);
}

class ModeTableSets : public ::testing::Test {
protected:
    void SetUp() override { installFakeBackend(); }
};

// A mode set loads the BIOS colours of its row's colour model, whatever came before.
TEST_F(ModeTableSets, EveryModeLoadsTheDefaultColoursOfItsColourModel) {
    for (const VideoMode& row : kVideoModes) {
        SCOPED_TRACE(int(row.number));
        setVideoMode(kVideoModes[(row.number) % kVideoModeCount].number);  // another mode first
        setVideoMode(row.number);
        auto expected = std::make_unique<pc::Adapter>();
        pc::loadBiosDefaultColors(*expected, row.graphics.colors);
        EXPECT_EQ(std::memcmp(pc::adapter().dac, expected->dac, sizeof expected->dac), 0);
        EXPECT_EQ(std::memcmp(pc::adapter().paletteRegisters, expected->paletteRegisters, 16), 0);
        EXPECT_EQ(pc::adapter().cgaPalette, expected->cgaPalette);
    }
}

}  // namespace
