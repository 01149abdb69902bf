// Brightness of palette entries in both colour families, the bands that pick
// a dot pattern, and the patterns themselves.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/color_state.h"
#include "core/display_state.h"
#include "print/halftone_parts.h"
#include "tests/support/fake_backend.h"
#include "tests/support/picture_fixture.h"

namespace {

// A palette entry as three components of 0 to 63, with the brightness in percent and the dot
// pattern expected from it.
struct DacCase {
    std::uint8_t r, g, b;
    int brightness;
    int pattern;
};

// Red, green and blue weigh 30, 59 and 11 percent, and the sum is rounded to the nearest whole
// number: grey 32 gives 32 / 63 * 100 = 50.8, so 51.
TEST(Brightness, DacEntriesOfThe256ColourModes) {
    installFakeBackend();
    prepareProgramState(1);  // 640 x 480 x 256
    // A mask of 255 marks the modes whose entries hold three components; otherwise the cases below
    // would be read as register values.
    ASSERT_EQ(colorMask, 255);
    const DacCase cases[] = {
        {0, 0, 0, 0, 0},
        {63, 63, 63, 100, 8},
        {63, 0, 0, 30, 3},
        {0, 63, 0, 59, 6},
        {0, 0, 63, 11, 2},
        {32, 32, 32, 51, 5},
        {0, 0, 17, 3, 0},  // 2.9682 rounds to 3, between the bands: white
                           // paper
        {0, 0, 23, 4, 1},  // 4.0158
    };
    for (const DacCase& c : cases) {
        palette[77][0] = c.r;
        palette[77][1] = c.g;
        palette[77][2] = c.b;
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        EXPECT_EQ(colorBrightness(77), c.brightness);
        // The band is picked from the computed brightness, so a wrong brightness can fail both
        // checks.
        EXPECT_EQ(patternForBrightness(colorBrightness(77)), c.pattern);
    }
}

// Here one byte holds the whole colour, six bits with two for each component.
struct RegisterCase {
    std::uint8_t value;
    int brightness;
    int pattern;
};

// Bits 0 to 2 count for a third of a component's weight and bits 3 to 5 for two thirds. So 14h is
// 59 * 2 / 3 + 30 / 3 = 49.3, giving 49, and 07h and 38h add up to 100.
TEST(Brightness, PaletteRegisterValuesOfThe16ColourModes) {
    installFakeBackend();
    for (const std::uint8_t mode : {2, 4, 5, 6}) {  // VGA 16, EGA and both CGA modes
        prepareProgramState(mode);
        ASSERT_NE(colorMask, 255);
        const RegisterCase cases[] = {
            {0x3F, 100, 8}, {0x07, 33, 4}, {0x38, 67, 6}, {0x00, 0, 0},   {0x20, 20, 3},
            {0x04, 10, 2},  {0x01, 4, 1},  {0x14, 49, 5}, {0xFF, 100, 8},  // bits 6 and 7 are not colour bits
        };
        for (const RegisterCase& c : cases) {
            palette[9][0] = c.value;
            palette[9][1] = 63;  // only the first byte of the entry counts here
            // Full values in the unused bytes would lift the 00h case above 0 if they were mixed
            // in.
            palette[9][2] = 63;
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " value " << int(c.value));
            EXPECT_EQ(colorBrightness(9), c.brightness);
            // The expected brightness goes in, so this check stands apart from the one above.
            EXPECT_EQ(patternForBrightness(c.brightness), c.pattern);
        }
    }
}

// Both ends of each band are tried, for 9 and 10 fall into patterns 1 and 2. Pattern 9 takes
// whatever lies outside 0 to 100, negative numbers included.
TEST(Brightness, BandEdges) {
    const int cases[][2] = {
        {0, 0},  {2, 0},  {3, 0},   {4, 1},   {9, 1},  {10, 2},     {19, 2},   {20, 3},
        {31, 3}, {32, 4}, {44, 4},  {45, 5},  {56, 5}, {57, 6},     {69, 6},   {70, 7},
        {81, 7}, {82, 8}, {100, 8}, {101, 9}, {-1, 9}, {-32768, 9}, {1000, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(patternForBrightness(c[0]), c[1]) << "brightness " << c[0];
}

// Pattern p occupies the four entries from 4 * p, one nibble per dot row, and a set bit is a black
// dot. Brighter colours therefore print darker.
TEST(GrayPatterns, RowsAndBlackDots) {
    const std::uint8_t rows[10][4] = {
        {0x0, 0x0, 0x0, 0x0}, {0x0, 0x2, 0x0, 0x0}, {0x0, 0x2, 0x4, 0x0}, {0x8, 0x4, 0x2, 0x1}, {0x4, 0xA, 0x5, 0x1},
        {0x5, 0xA, 0x5, 0xA}, {0xB, 0x6, 0x6, 0xD}, {0x6, 0xF, 0x6, 0xF}, {0x7, 0xB, 0xD, 0x7}, {0xF, 0xF, 0xF, 0xF},
    };
    // Patterns 7 and 8 both have 12 dots and differ only in their arrangement, so the count alone
    // can't tell them apart.
    const int blackDots[10] = {0, 1, 2, 4, 6, 8, 10, 12, 12, 16};
    for (int p = 0; p < 10; ++p) {
        int dots = 0;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(grayPatterns[4 * p + k], rows[p][k]) << "pattern " << p << " row " << k;
            // std::popcount takes only unsigned types, hence the cast.
            dots += std::popcount(static_cast<unsigned>(grayPatterns[4 * p + k]));
        }
        EXPECT_EQ(dots, blackDots[p]) << "pattern " << p;
    }
}

}  // namespace
