// ditherRun: the nibbles of runs that start and end on odd and even columns,
// and runs that reach past the dot rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/color_state.h"
#include "print/halftone.h"
#include "print/halftone_parts.h"
#include "tests/support/fake_backend.h"
#include "tests/support/picture_fixture.h"

namespace {

// Colours 1 and 2 print patterns 3 (8h 4h 2h 1h) and 4 (4h Ah 5h 1h).
constexpr std::uint8_t kColorA = 1, kColorB = 2;
constexpr std::uint8_t kA[4] = {0x8, 0x4, 0x2, 0x1};
constexpr std::uint8_t kB[4] = {0x4, 0xA, 0x5, 0x1};

class DitherRunTest : public testing::Test {
protected:
    void SetUp() override {
        installFakeBackend();
        prepareProgramState(1);
        const std::uint8_t a[3] = {63, 0, 0};  // brightness 30
        const std::uint8_t b[3] = {0, 40, 0};  // brightness 37
        std::memcpy(palette[kColorA], a, 3);
        std::memcpy(palette[kColorB], b, 3);
        ASSERT_EQ(patternForBrightness(colorBrightness(kColorA)), 3);
        ASSERT_EQ(patternForBrightness(colorBrightness(kColorB)), 4);
        std::memset(dotRows, 0xEE, sizeof dotRows);
    }
    static int both(const std::uint8_t* p, int k) { return p[k] * 16 + p[k]; }
};

TEST_F(DitherRunTest, RunOfThreeAtAnOddColumn) {
    for (int k = 0; k < 4; ++k) dotRows[k][2] = static_cast<std::uint8_t>(kB[k] * 16);  // pixel 4 written before
    ditherRun(5, 3, kColorA);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(dotRows[k][2], kB[k] * 16 + kA[k]) << "row " << k;
        EXPECT_EQ(dotRows[k][3], both(kA, k)) << "row " << k;
        EXPECT_EQ(dotRows[k][1], 0xEE);
        EXPECT_EQ(dotRows[k][4], 0xEE);
    }
}

TEST_F(DitherRunTest, TwoSinglePixelsShareAByte) {
    ditherRun(0, 1, kColorA);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dotRows[k][0], kA[k] * 16) << "the right nibble is cleared";
    ditherRun(1, 1, kColorB);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dotRows[k][0], kA[k] * 16 + kB[k]);
}

TEST_F(DitherRunTest, EvenRunsFillWholeBytesAndOddRunsEndOnALeftNibble) {
    ditherRun(0, 6, kColorA);
    ditherRun(6, 5, kColorB);
    ditherRun(11, 2, kColorA);
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 3; ++b) EXPECT_EQ(dotRows[k][b], both(kA, k));
        EXPECT_EQ(dotRows[k][3], both(kB, k));
        EXPECT_EQ(dotRows[k][4], both(kB, k));
        EXPECT_EQ(dotRows[k][5], kB[k] * 16 + kA[k]);  // pixel 10 of B, pixel 11 of A
        EXPECT_EQ(dotRows[k][6], kA[k] * 16);          // pixel 12 of A, 13 not yet written
        EXPECT_EQ(dotRows[k][7], 0xEE);
    }
}

TEST_F(DitherRunTest, RunsPastTheDotRowsStopAtTheirEnd) {
    // A store made in another mode can hold runs that reach far beyond the
    // screen; nothing may land in the next dot row or past the last one.
    ditherRun(600, 41, kColorA);    // pixels 600 to 640
    ditherRun(641, 1024, kColorB);  // pixel 641 is the last one a dot row holds
    ditherRun(700, 3, kColorB);
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 300; ++b) ASSERT_EQ(dotRows[k][b], 0xEE) << "row " << k << " byte " << b;
        for (int b = 300; b < 320; ++b) EXPECT_EQ(dotRows[k][b], both(kA, k));
        EXPECT_EQ(dotRows[k][320], kA[k] * 16 + kB[k]);
    }
}

TEST_F(DitherRunTest, ColourNumbersIndexThePaletteUnmasked) {
    prepareProgramState(4);  // EGA: colorMask 15
    palette[200][0] = 0x3F;  // a register value giving pattern 8
    ditherRun(0, 2, 200);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dotRows[k][0], grayPatterns[32 + k] * 17);
}

}  // namespace
