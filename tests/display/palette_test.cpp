// Loading the palette into the adapter, and the random colour sets of the
// three kinds of mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "core/color_state.h"
#include "core/random.h"
#include "display/palette.h"
#include "display/video_modes.h"
#include "pc/pc.h"
#include "tests/support/fake_backend.h"

namespace {

using Triple = std::array<int, 3>;

// Copies the row out of the global palette, so the triple stays valid when a later randomColorSet
// overwrites it. std::array also supplies the ordering that std::set and std::sort need below.
Triple entry(int i) { return {palette[i][0], palette[i][1], palette[i][2]}; }

int rgbDistance(const Triple& a, const Triple& b) {
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// Treats a six-bit value as three two-bit fields and sums the squared differences of the fields.
// For 0x2A (fields 2, 2, 2) against 0 that is 4 + 4 + 4 = 12, although the plain numbers are 42
// apart.
int egaDistance(int v, int w) {
    int d = 0;
    for (int shift : {4, 2, 0}) {
        const int f = ((v >> shift) & 3) - ((w >> shift) & 3);
        d += f * f;
    }
    return d;
}

// Every byte of the palette a test did not expect to change.
void fillMarkers() {
    // The mask keeps the markers in the six-bit range, so none can be mistaken for FFh. Entry 0
    // becomes 5, 22, 39 and entry 1 becomes 8, 25, 42; the pattern repeats after 64 entries.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i][c] = static_cast<std::uint8_t>((i * 3 + c * 17 + 5) & 63);
}

class Palette : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this initializer installs the backend
    // before SetUp runs and before a test sets a mode.
    FakeBackend& recorder = installFakeBackend();
    void SetUp() override { recorder.captureDac = true; }
};

TEST_F(Palette, In256ColourModesEightRetracesEachLoadThirtyTwoRegisters) {
    for (std::uint8_t mode : {1, 3}) {
        setVideoMode(mode);
        fillMarkers();
        // No palette value is above 63, so a register still holding FFh is not written yet.
        std::memset(pc::adapter().dac, 0xFF, sizeof pc::adapter().dac);
        // Drops whatever the mode set captured, so that the size checked below counts the retraces
        // of applyPalette alone.
        recorder.dacAtPresent.clear();
        const std::uint64_t start = recorder.now;
        applyPalette();
        ASSERT_EQ(recorder.dacAtPresent.size(), 8u) << "one retrace per chunk";
        for (int chunk = 0; chunk < 8; ++chunk) {
            const auto& dac = recorder.dacAtPresent[static_cast<std::size_t>(chunk)];
            for (int reg = 0; reg < 256; ++reg) {
                // At snapshot 2 registers 0 to 63 hold their colours and 64 to 255 still hold FFh.
                // The last 32 registers are written after the eighth snapshot, so the comparison
                // of the whole DAC below is what checks them.
                const bool written = reg < 32 * chunk;  // chunk j follows the j-th retrace
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(dac[static_cast<std::size_t>(reg * 3 + c)], written ? palette[reg][c] : 0xFF)
                        << "retrace " << chunk << " register " << reg;
            }
        }
        EXPECT_EQ(std::memcmp(pc::adapter().dac, palette, sizeof palette), 0);
        // The bound is 100000 clock units, seven periods and not eight, because the first wait may
        // begin partway through a period.
        EXPECT_GE(recorder.now - start, 7u * 1000000 / 70);  // paced by the retraces
    }
}

TEST_F(Palette, OtherModesLoadSixteenPaletteRegistersWithoutWaiting) {
    for (std::uint8_t mode : {2, 4, 5, 6}) {
        setVideoMode(mode);
        fillMarkers();
        recorder.dacAtPresent.clear();
        const std::uint64_t start = recorder.now;
        // Copied after the mode set, which may load the DAC itself, so that a difference can come
        // from applyPalette alone.
        std::uint8_t dacBefore[256][3];
        std::memcpy(dacBefore, pc::adapter().dac, sizeof dacBefore);
        applyPalette();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::adapter().paletteRegisters[i], palette[i][0]) << i;
        EXPECT_EQ(std::memcmp(pc::adapter().dac, dacBefore, sizeof dacBefore), 0);
        EXPECT_TRUE(recorder.dacAtPresent.empty());
        // The virtual clock has to stand still: even one wait for a retrace would move it.
        EXPECT_EQ(recorder.now, start);
    }
}

TEST_F(Palette, Random256ColourSetsAreDistinctSixBitTriplesAfterBlack) {
    setVideoMode(1);
    for (std::uint32_t seed : {1u, 77u, 123456789u}) {
        for (bool sorted : {false, true}) {
            // Seeding again for both values of `sorted` starts the two sets from the same random
            // sequence.
            seedRandom(seed);
            randomColorSet(sorted);
            EXPECT_EQ(entry(0), (Triple{0, 0, 0}));
            // Entry 0 is left out, so a size of 255 means that no two of the entries 1 to 255 are
            // equal.
            std::set<Triple> seen;
            for (int i = 1; i < 256; ++i) {
                for (int c = 0; c < 3; ++c) ASSERT_LE(palette[i][c], 63);
                seen.insert(entry(i));
            }
            EXPECT_EQ(seen.size(), 255u) << "seed " << seed;
            EXPECT_EQ(std::memcmp(pc::adapter().dac, palette, sizeof palette), 0);  // applied
        }
    }
}

TEST_F(Palette, TheSortedSetIsTheSameColoursChainedByNearestNeighbour) {
    setVideoMode(3);
    for (std::uint32_t seed : {2u, 31337u}) {
        seedRandom(seed);
        randomColorSet(false);
        std::vector<Triple> unsorted;
        for (int i = 1; i < 256; ++i) unsorted.push_back(entry(i));

        seedRandom(seed);
        // The chain starts from the colour drawn for entry 0 before it is set to black, which the
        // palette no longer shows. The same seed yields it again, and the braces guarantee that
        // the three draws run from left to right. They use up random numbers, hence another
        // seedRandom before the sorted set.
        const Triple first{int(randomInt(64)), int(randomInt(64)), int(randomInt(64))};  // entry 0's draw
        seedRandom(seed);
        randomColorSet(true);
        std::vector<Triple> sorted;
        for (int i = 1; i < 256; ++i) sorted.push_back(entry(i));
        std::vector<Triple> a = unsorted, b = sorted;
        // With both copies in the same order, equality means the same colours with the same number
        // of repeats, wherever they stood in the palette.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "sorting only reorders";

        // Entry 1 must be the nearest of all to the start. Equal distances are allowed, so the
        // test does not depend on how ties are broken.
        for (int i = 2; i < 256; ++i) ASSERT_GE(rgbDistance(first, entry(i)), rgbDistance(first, entry(1)));
        for (int k = 1; k < 255; ++k) {
            const int next = rgbDistance(entry(k), entry(k + 1));
            // Compares the chosen successor k + 1 with the entries still unused at that step,
            // which are those from k + 2 on. Entries before k are already taken and may well be
            // nearer.
            for (int j = k + 2; j < 256; ++j)
                ASSERT_GE(rgbDistance(entry(k), entry(j)), next) << "k " << k << " j " << j;
        }
    }
}

TEST_F(Palette, Random16ColourSetsChangeOnlyTheFirstBytesOfSixteenEntries) {
    setVideoMode(4);
    for (bool sorted : {false, true}) {
        for (std::uint32_t seed : {5u, 99u, 4242u}) {
            fillMarkers();
            // Replaces the marker 5 with a known start for the chain. It has to be in place before
            // randomColorSet, which overwrites it with 0.
            palette[0][0] = 0x2A;
            std::uint8_t before[256][3];
            std::memcpy(before, palette, sizeof before);
            seedRandom(seed);
            randomColorSet(sorted);
            EXPECT_EQ(palette[0][0], 0);
            std::set<int> values;
            for (int i = 1; i < 16; ++i) {
                EXPECT_GE(palette[i][0], 1);
                EXPECT_LE(palette[i][0], 63);
                values.insert(palette[i][0]);
            }
            EXPECT_EQ(values.size(), 15u);
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 3; ++c)
                    if (i >= 16 || c > 0) {
                        // Everything but the first byte of entries 0 to 15 must survive: 752 of
                        // the 768 bytes.
                        ASSERT_EQ(palette[i][c], before[i][c]) << i << "/" << c;
                    }
            for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::adapter().paletteRegisters[i], palette[i][0]);
            if (!sorted) continue;
            // The chain starts from the value entry 0 held before it became black.
            for (int j = 2; j < 16; ++j) EXPECT_GE(egaDistance(0x2A, palette[j][0]), egaDistance(0x2A, palette[1][0]));
            for (int k = 1; k < 15; ++k)
                for (int j = k + 2; j < 16; ++j)
                    EXPECT_GE(egaDistance(palette[k][0], palette[j][0]), egaDistance(palette[k][0], palette[k + 1][0]));
        }
    }
}

TEST_F(Palette, CgaSetsToggleThePaletteSelectAndTwoCallsRestoreIt) {
    for (std::uint8_t mode : {5, 6}) {
        setVideoMode(mode);
        EXPECT_EQ(pc::adapter().cgaPalette, 1);
        fillMarkers();
        palette[1][0] = 0x2E;  // bit 0 clear: palette 0 follows
        std::uint8_t before[256][3], registers[16];
        std::memcpy(before, palette, sizeof before);
        std::memcpy(registers, pc::adapter().paletteRegisters, sizeof registers);
        for (bool sorted : {true, false}) {
            randomColorSet(sorted);
            // Both calls toggle bit 0 whatever the argument; `sorted` just tells the first call
            // from the second. 0x2E becomes 0x2F and selects palette 1, then returns to 0x2E and
            // palette 0. The select follows the palette byte and not the adapter's old value,
            // which was already 1 before the first call.
            EXPECT_EQ(palette[1][0], sorted ? 0x2F : 0x2E);
            EXPECT_EQ(pc::adapter().cgaPalette, sorted ? 1 : 0);
        }
        randomColorSet(false);
        randomColorSet(true);
        EXPECT_EQ(pc::adapter().cgaPalette, 0);
        EXPECT_EQ(std::memcmp(before, palette, sizeof before), 0);
        // fillMarkers changed the palette without loading it, so a call of applyPalette would have
        // put marker bytes into these registers.
        EXPECT_EQ(std::memcmp(registers, pc::adapter().paletteRegisters, sizeof registers), 0);
    }
}

}  // namespace
