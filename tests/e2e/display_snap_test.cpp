// Headless snapshots show the display as a person sees it: the text screen
// through the code page 437 font in its attribute colours, graphics at the
// mode's own size through the palette.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

constexpr std::uint8_t kFont[256 * 16] = {
#include "font_cp437.inc"
};

using Rgb = std::array<int, 3>;

// The 25 x 80 characters of a text snapshot, back in code page 437.
std::vector<std::uint8_t> cellsOf(const std::string& utf8) {
    std::vector<std::uint8_t> cells;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
        i += length;
        if (cp == '\n') continue;
        std::uint8_t c = ' ';
        pc::unicodeToCp437(cp, c);
        cells.push_back(c);
    }
    return cells;
}

Rgb at(const RgbPicture& picture, int x, int y) {
    const std::uint8_t* p = picture.pixel(x, y);
    return {p[0], p[1], p[2]};
}

TEST(DisplaySnap, TheTextScreenIsDrawnWithTheFontInItsAttributeColours) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "snap info\nkey Q\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::uint8_t> cells = cellsOf(readTextFile(dir.file("info.txt")));
    ASSERT_EQ(cells.size(), 25u * 80u);
    RgbPicture picture;
    ASSERT_TRUE(readPngFile(dir.file("info.png"), picture));
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 400);

    const Rgb black{0, 0, 0};
    std::set<Rgb> foregrounds;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const std::uint8_t c = cells[static_cast<std::size_t>(row * 80 + column)];
            for (int line = 0; line < 16; ++line) {
                const unsigned bits = kFont[c * 16 + line];
                for (int dot = 0; dot < 9; ++dot) {
                    const bool set = dot < 8 ? (bits & (0x80u >> dot)) != 0 : (c >= 0xC0 && c <= 0xDF && (bits & 1));
                    const Rgb shown = at(picture, column * 9 + dot, row * 16 + line);
                    ASSERT_EQ(shown != black, set) << "character " << int(c) << " at column " << column + 1 << ", row "
                                                   << row + 1 << ", dot " << dot << ", line " << line;
                    if (set) foregrounds.insert(shown);
                }
            }
        }
    }
    // Light green text, the light cyan field, and the blinking light red hint in its visible phase.
    EXPECT_EQ(foregrounds, (std::set<Rgb>{{85, 255, 85}, {85, 255, 255}, {255, 85, 85}}));
}

TEST(DisplaySnap, APictureIsShownAtItsModesSizeThroughTheSixteenPaletteRegisters) {
    TempDir dir;
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), "key G\nsnap view\nkey Q\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    RgbPicture picture;
    ASSERT_TRUE(readPngFile(dir.file("view.png"), picture));
    EXPECT_EQ(picture.width, 640);  // the start-up mode, EGA 640 x 350
    EXPECT_EQ(picture.height, 350);
    std::set<Rgb> colours;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) colours.insert(at(picture, x, y));
    EXPECT_GT(colours.size(), 2u);
    EXPECT_LE(colours.size(), 16u);
    // Every colour is an EGA colour: each component 0, 85, 170 or 255.
    for (const Rgb& c : colours)
        for (int v : c) EXPECT_TRUE(v == 0 || v == 85 || v == 170 || v == 255) << v;
}

}  // namespace
