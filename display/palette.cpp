// Loading the current palette into the adapter, and random colour sets for
// the current mode's colour model: 256 DAC colours, 16 palette registers or
// the CGA palettes.
#include "display/palette.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/color_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/random.h"
#include "display/video_modes.h"
#include "pc/pc.h"

namespace {

constexpr int kChunkRegisters = 32;  // DAC registers written per retrace
constexpr int kEgaRegisters = 16;

pc::ColorModel currentColors() { return currentVideoMode().graphics.colors; }

int squared(int v) { return v * v; }

// The bytes are promoted to int before subtracting, so a negative difference is squared correctly.
int rgbDistance(const std::uint8_t a[3], const std::uint8_t b[3]) {
    return squared(a[0] - b[0]) + squared(a[1] - b[1]) + squared(a[2] - b[2]);
}

// Distance of two EGA values by their three 2-bit fields (bits 5-4, 3-2, 1-0).
int egaDistance(std::uint8_t v, std::uint8_t w) {
    // For example 0x30 and 0x10 differ only in the top field, 3 against 1, which gives 4; the
    // largest distance is 27.
    int d = 0;
    for (int shift = 4; shift >= 0; shift -= 2) d += squared(((v >> shift) & 3) - ((w >> shift) & 3));
    return d;
}

bool sameTriple(const std::uint8_t a[3], const std::uint8_t b[3]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Draws an entry again until it differs from all earlier ones. With 64 levels a component there
// are 262144 triples for 256 entries, so repeats are rare.
void drawDistinctTriples() {
    for (int i = 0; i < 256; ++i) {
        bool repeated;
        do {
            for (int c = 0; c < 3; ++c) palette[i][c] = static_cast<std::uint8_t>(randomInt(64));
            repeated = false;
            for (int j = 0; j < i && !repeated; ++j) repeated = sameTriple(palette[i], palette[j]);
        } while (repeated);
    }
}

// Each entry from 1 on is the nearest (lowest index on ties) of those after its predecessor.
void sortTriplesByNearest() {
    // A greedy chain: entry k is final when its turn comes, and its nearest follower is swapped
    // into k + 1. Entry 0 never moves.
    for (int k = 0; k < 255; ++k) {
        int best = 1000000;
        int nearest = k + 1;
        for (int j = k + 1; j < 256; ++j) {
            const int d = rgbDistance(palette[k], palette[j]);
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        for (int c = 0; c < 3; ++c) std::swap(palette[k + 1][c], palette[nearest][c]);
    }
}

// Entry 0 is left out, and the + 1 keeps 0 from being drawn, since randomColorSet reserves that
// value for entry 0.
void drawDistinctEgaValues() {
    for (int i = 1; i < kEgaRegisters; ++i) {
        bool repeated;
        do {
            palette[i][0] = static_cast<std::uint8_t>(randomInt(63) + 1);
            repeated = false;
            for (int j = 1; j < i && !repeated; ++j) repeated = palette[i][0] == palette[j][0];
        } while (repeated);
    }
}

// The same chain as for the triples, but over byte 0 of 16 entries; it starts from whatever entry
// 0 holds at the time.
void sortEgaValuesByNearest() {
    for (int k = 0; k < kEgaRegisters - 1; ++k) {
        int best = 100000;
        int nearest = k + 1;
        for (int j = k + 1; j < kEgaRegisters; ++j) {
            const int d = egaDistance(palette[k][0], palette[j][0]);
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        std::swap(palette[k + 1][0], palette[nearest][0]);
    }
}

}  // namespace

// Only the live copies change, so applyPalette has to follow before the adapter uses the palette.
void takeSavedColors() {
    std::memcpy(palette, screenRecord->palette, sizeof palette);
    std::memcpy(colorMap, screenRecord->colorMap, sizeof colorMap);
}

void applyPalette() {
    if (currentColors() == pc::ColorModel::Dac256) {
        for (int chunk = 0; chunk < 256 / kChunkRegisters; ++chunk) {
            const int first = chunk * kChunkRegisters;
            // One wait for each block of 32 registers spreads the full load over eight retraces.
            pc::waitRetrace();
            pc::setDacBlock(first, kChunkRegisters, &palette[first][0]);
        }
        return;
    }
    // Every model other than Dac256 comes here, and only byte 0 of the first 16 entries counts.
    for (int i = 0; i < kEgaRegisters; ++i) pc::setPaletteRegister(i, palette[i][0]);
}

// Goes by the colour model of the adapter passed in, not by the current mode, and does not wait
// for a retrace.
void loadPalette(pc::Adapter& adapter, const std::uint8_t (&colors)[256][3]) {
    if (adapter.colors == pc::ColorModel::Dac256) {
        for (int i = 0; i < 256; ++i) pc::loadDacRegister(adapter, i, colors[i]);
        return;
    }
    for (int i = 0; i < kEgaRegisters; ++i) pc::loadPaletteRegister(adapter, i, colors[i][0]);
}

void randomColorSet(bool sorted) {
    switch (currentColors()) {
        case pc::ColorModel::Dac256:
            drawDistinctTriples();
            if (sorted) sortTriplesByNearest();
            // Entry 0 is blackened after the sort, so entry 1 was chosen for its closeness to the
            // colour drawn for entry 0, not to black.
            palette[0][0] = palette[0][1] = palette[0][2] = 0;
            applyPalette();
            break;
        case pc::ColorModel::Palette16:
            drawDistinctEgaValues();
            if (sorted) sortEgaValuesByNearest();
            palette[0][0] = 0;
            applyPalette();
            break;
        case pc::ColorModel::Cga4:
        case pc::ColorModel::Cga2:
            // Nothing is drawn at random here and `sorted` has no effect: each call flips bit 0 of
            // this byte, say 2 to 3 and back, and that bit selects the palette.
            palette[1][0] ^= 1;
            pc::selectCgaPalette(palette[1][0] & 1);
            break;
        case pc::ColorModel::Text: break;  // no mode of the table
    }
}
