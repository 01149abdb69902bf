// The colours a mode set loads: they become every new picture's saved colours,
// so they must be exact and must not depend on the mode set before.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "pc/bios_defaults.h"

namespace {

using Triple = std::array<int, 3>;

// Gathers one register into a value that can be compared whole and printed when a check fails.
Triple dac(const pc::Adapter& a, int i) { return {a.dac[i][0], a.dac[i][1], a.dac[i][2]}; }

// Fills the colour state with leftovers. The filler 2Bh is 43, which occurs in no expected triple,
// and cgaPalette starts at 0 where the tests expect 1, so a value that was not loaded shows.
std::unique_ptr<pc::Adapter> scrambledAdapter() {
    auto a = std::make_unique<pc::Adapter>();
    std::memset(a->dac, 0x2B, sizeof a->dac);
    std::memset(a->paletteRegisters, 0x11, sizeof a->paletteRegisters);
    a->cgaPalette = 0;
    return a;
}

using pc::ColorModel;

TEST(BiosDefaults, TheVga256ColourTable) {
    {
        auto a = scrambledAdapter();
        pc::loadBiosDefaultColors(*a, ColorModel::Dac256);
        // The anchors sample each part of the table: 16 basic colours, 16 greys from 16 on, then
        // nine groups of 24 hues from 32 to 247, and black from 248. Groups start at 32, 56, 80,
        // 104 and so on; the peak falls from 63 to 28 at 104 and to 16 at 176, while the lowest
        // component rises within each set of three.
        const std::pair<int, Triple> anchors[] = {
            {0, {0, 0, 0}},      {1, {0, 0, 42}},     {6, {42, 21, 0}},    {7, {42, 42, 42}},   {8, {21, 21, 21}},
            {14, {63, 63, 21}},  {15, {63, 63, 63}},  {16, {0, 0, 0}},     {17, {5, 5, 5}},     {23, {24, 24, 24}},
            {30, {56, 56, 56}},  {31, {63, 63, 63}},  {32, {0, 0, 63}},    {34, {31, 0, 63}},   {36, {63, 0, 63}},
            {40, {63, 0, 0}},    {44, {63, 63, 0}},   {48, {0, 63, 0}},    {52, {0, 63, 63}},   {55, {0, 16, 63}},
            {56, {31, 31, 63}},  {57, {39, 31, 63}},  {80, {45, 45, 63}},  {103, {45, 49, 63}}, {104, {0, 0, 28}},
            {105, {7, 0, 28}},   {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},   {200, {8, 8, 16}},
            {224, {11, 11, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},    {255, {0, 0, 0}},
        };
        for (const auto& [index, rgb] : anchors) EXPECT_EQ(dac(*a, index), rgb) << "register " << index;
        // Here the palette registers map each number to itself.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(a->paletteRegisters[i], i);
        EXPECT_EQ(a->cgaPalette, 1);
    }
}

TEST(BiosDefaults, SixteenColourAndTextModesLoadTheSixtyFourEgaColours) {
    // Entry 6 is 14h, not 06h, which gives brown; entries 8 to 15 point at 38h to 3Fh.
    const std::uint8_t registers[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                        0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (ColorModel colors : {ColorModel::Palette16, ColorModel::Text}) {
        auto a = scrambledAdapter();
        pc::loadBiosDefaultColors(*a, colors);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(a->paletteRegisters[i], registers[i]) << i;
        EXPECT_EQ(dac(*a, 0x00), (Triple{0, 0, 0}));
        EXPECT_EQ(dac(*a, 0x01), (Triple{0, 0, 42}));
        EXPECT_EQ(dac(*a, 0x08), (Triple{0, 0, 21}));
        EXPECT_EQ(dac(*a, 0x14), (Triple{42, 21, 0}));
        // Bits 0 to 2 add 42 to blue, green and red, and bits 3 to 5 add 21 to the same three. 2Ah
        // is 101010 in binary: green gets 42, red and blue 21 each.
        EXPECT_EQ(dac(*a, 0x2A), (Triple{21, 42, 21}));
        EXPECT_EQ(dac(*a, 0x3F), (Triple{63, 63, 63}));
        // The upper 192 registers must be cleared, not left with the filler.
        for (int i = 64; i < 256; ++i) ASSERT_EQ(dac(*a, i), (Triple{0, 0, 0})) << "register " << i;
        EXPECT_EQ(a->cgaPalette, 1);
    }
}

TEST(BiosDefaults, CgaModesSelectPaletteOneAndReadValuesAsRgbi) {
    auto a = scrambledAdapter();
    pc::loadBiosDefaultColors(*a, ColorModel::Cga4);
    EXPECT_EQ(a->cgaPalette, 1);
    const std::uint8_t four[16] = {0x00, 0x13, 0x15, 0x17, 0x02, 0x04, 0x06, 0x07,
                                   0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a->paletteRegisters[i], four[i]) << i;
    // The low three bits choose blue, green and red at 42, and bit 4 adds 21 to all three: 13h
    // gives red 0 + 21, green and blue 42 + 21.
    EXPECT_EQ(dac(*a, 0x13), (Triple{21, 63, 63}));  // light cyan
    EXPECT_EQ(dac(*a, 0x15), (Triple{63, 21, 63}));  // light magenta
    EXPECT_EQ(dac(*a, 0x17), (Triple{63, 63, 63}));  // white
    // Brown is the exception: the plain sum would be 42, 42, 0, but its green is halved.
    EXPECT_EQ(dac(*a, 0x06), (Triple{42, 21, 0}));   // brown
    EXPECT_EQ(dac(*a, 0x3E), (Triple{63, 63, 21}));  // yellow: bit 5 plays no part
    EXPECT_EQ(dac(*a, 200), (Triple{0, 0, 0}));

    // The adapter is not scrambled again, so this load has to replace the registers the
    // four-colour mode left. All but register 0 now select the white of 17h.
    pc::loadBiosDefaultColors(*a, ColorModel::Cga2);
    EXPECT_EQ(a->paletteRegisters[0], 0x00);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(a->paletteRegisters[i], 0x17) << i;
}

TEST(BiosDefaults, TheSameModeAlwaysLoadsTheSameColours) {
    auto fresh = std::make_unique<pc::Adapter>();
    pc::loadBiosDefaultColors(*fresh, ColorModel::Palette16);
    auto afterOthers = scrambledAdapter();
    // The mode before the last fills the 256-colour table, so registers 64 and up would keep
    // colours if the final load did not clear them.
    for (ColorModel colors : {ColorModel::Dac256, ColorModel::Cga4, ColorModel::Cga2, ColorModel::Text,
                              ColorModel::Dac256, ColorModel::Palette16})
        pc::loadBiosDefaultColors(*afterOthers, colors);
    // The comparison covers the whole table, including registers the anchor checks do not sample.
    EXPECT_EQ(std::memcmp(fresh->dac, afterOthers->dac, sizeof fresh->dac), 0);
    EXPECT_EQ(std::memcmp(fresh->paletteRegisters, afterOthers->paletteRegisters, 16), 0);
}

}  // namespace
