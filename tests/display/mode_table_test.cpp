// The mode table: the modes the program has, as the INFO screen names them
// and the data files number them, and what the rest of the program reads from
// it (the count, the cycle, the texts' range, the largest picture).
#include <gtest/gtest.h>

#include <algorithm>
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

// What a row must say of itself, whatever the modes are: its number is its
// place, its name tells its geometry and colours, and its colour mask and
// line routines are those of its colour model.
TEST(ModeTable, EachRowAgreesWithItself) {
    struct Family {
        ColorModel colors;
        int colorCount;
        LineRoutine hLine, vLine;
    };
    constexpr Family kFamilies[] = {
        {ColorModel::Dac256, 256, &drawByteHLine, &drawByteVLine},
        {ColorModel::Palette16, 16, &drawPlanarHLine, &drawPlanarVLine},
        {ColorModel::Cga4, 4, &drawBiosPixelHLine, &drawBiosPixelVLine},
        {ColorModel::Cga2, 2, &drawBiosPixelHLine, &drawBiosPixelVLine},
    };
    ASSERT_GE(kVideoModeCount, 1);
    for (int place = 0; place < kVideoModeCount; ++place) {
        const VideoMode& row = kVideoModes[place];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(row.number, place + 1);
        EXPECT_EQ(findVideoMode(row.number), &row);
        EXPECT_EQ(row.name.size(), static_cast<std::size_t>(kVideoModeNameWidth));
        const Family* family = nullptr;
        for (const Family& f : kFamilies)
            if (f.colors == row.graphics.colors) family = &f;
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(row.colorMask + 1, family->colorCount);
        EXPECT_EQ(row.hLine, family->hLine);
        EXPECT_EQ(row.vLine, family->vLine);
        // "VGA 640X480 16 colors": the geometry, then the colours.
        const std::string name(row.name);
        const std::string geometry = std::to_string(row.graphics.width) + "X" + std::to_string(row.graphics.height);
        const std::size_t at = name.find(geometry + " ");
        ASSERT_NE(at, std::string::npos) << geometry;
        const std::size_t colours = name.find_first_not_of(' ', at + geometry.size());
        EXPECT_EQ(name.substr(colours, name.find(' ', colours) - colours), std::to_string(family->colorCount));
        EXPECT_EQ(name.substr(name.find(' ', colours) + 1).find("colors"), 0u);
        // The CGA modes are named so, and only they.
        const bool cga = row.graphics.colors == ColorModel::Cga4 || row.graphics.colors == ColorModel::Cga2;
        EXPECT_EQ(name.rfind("CGA ", 0) == 0, cga);
        for (int other = 0; other < place; ++other) {
            EXPECT_NE(kVideoModes[other].graphics.biosMode, row.graphics.biosMode);
            EXPECT_NE(kVideoModes[other].name, row.name);
        }
    }
}

TEST(ModeTable, NumbersOutsideTheTableAreNoModeAndTheCycleWrapsToTheFirst) {
    for (int number : {-1, 0, kVideoModeCount + 1, 255, 256}) EXPECT_EQ(findVideoMode(number), nullptr) << number;
    long long most = 0;
    for (int number = 1; number <= kVideoModeCount; ++number) {
        EXPECT_EQ(nextVideoMode(number), number < kVideoModeCount ? number + 1 : 1);
        const VideoMode& row = *findVideoMode(number);
        most = std::max(most, static_cast<long long>(row.graphics.width) * row.graphics.height);
    }
    EXPECT_EQ(nextVideoMode(0), 1);  // a byte from a data file that names no mode
    EXPECT_EQ(nextVideoMode(200), 1);
    EXPECT_EQ(videoModeRange(), "1 to " + std::to_string(kVideoModeCount));
    EXPECT_EQ(mostModePixels(), most);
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
