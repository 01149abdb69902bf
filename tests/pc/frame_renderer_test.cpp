// What the frame renderer shows for each mode family: graphics through the
// DAC, the EGA palette registers or the CGA palettes; text through the font.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

#include "pc/frame_renderer.h"

namespace {

// Fills adapters by hand, renders them with `pc::renderFrame` and compares single pixels with RGB
// values written out in the tests, so no mode set or console code takes part. Graphics tests place
// pixel indices together with the registers that should colour them. Text tests write cells
// through the `TextFrame` fixture and read back dots in 9 by 16 cells. This table gives the glyph
// shapes to check against: 16 bytes a character, top line first, starting at character * 16.
constexpr std::uint8_t kFont[256 * 16] = {
#include "font_cp437.inc"
};

using Rgb = std::array<int, 3>;

// Pixels are three bytes each in rows without padding, so (2, 1) in an image 320 wide starts at
// byte (320 + 2) * 3 = 966. Nothing checks the range: x and y must lie inside the rendered image.
Rgb at(const pc::RgbImage& image, int x, int y) {
    const auto* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

using pc::ColorModel;

// Sets just the three fields that describe the picture. Pixels, DAC and palette registers stay as
// a new adapter has them, so each test must fill in the ones it depends on.
std::unique_ptr<pc::Adapter> graphicsAdapter(ColorModel colors, int width, int height) {
    auto adapter = std::make_unique<pc::Adapter>();
    adapter->colors = colors;
    adapter->width = width;
    adapter->height = height;
    return adapter;
}

TEST(FrameRenderer, DacModesShowTheDacColourOfEachIndex) {
    struct Case {
        std::uint8_t six;
        int eight;
    };
    // The expected bytes repeat the top two bits of the six-bit level at the bottom, v << 2 | v >>
    // 4: 32 gives 128 + 2 = 130, and 63 gives 255 where a plain shift would stop at 252.
    const Case levels[] = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {62, 251}, {63, 255}};
    // The geometry is the adapter's, whatever the colour model.
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{640, 480}, std::pair{640, 400}}) {
        auto adapter = graphicsAdapter(ColorModel::Dac256, width, height);
        for (int i = 0; i < 7; ++i) {
            adapter->dac[200 + i][0] = levels[i].six;
            // Green takes the complement, so a renderer that mixed up green with red or blue would
            // show a wrong colour.
            adapter->dac[200 + i][1] = 63 - levels[i].six;
            adapter->dac[200 + i][2] = levels[i].six;
            // The samples run down and left from the top right corner, one in each row. At width
            // 320, i = 1 writes offset 638, which is column 318 of row 1; a renderer using another
            // row length would put it elsewhere.
            adapter->pixels[i * width + width - 1 - i] = static_cast<std::uint8_t>(200 + i);
        }
        pc::RgbImage image;
        pc::renderFrame(*adapter, true, image);
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        for (int i = 0; i < 7; ++i) {
            const int other = 255 - levels[i].eight;  // 63 - v expands to 255 - expand(v)
            EXPECT_EQ(at(image, width - 1 - i, i), (Rgb{levels[i].eight, other, levels[i].eight}))
                << width << " x " << height << " level " << int(levels[i].six);
        }
        EXPECT_EQ(at(image, 0, height - 1), (Rgb{0, 0, 0}));  // index 0, DAC register 0 black
    }
}

TEST(FrameRenderer, SixteenColourModesReadThePaletteRegistersAsEgaValues) {
    struct Case {
        std::uint8_t value;
        Rgb rgb;
    };
    // Bits 0 to 2 add 170 to blue, green and red, and bits 3 to 5 add 85 to the same three. 0x14
    // has bits 2 and 4 set, which makes red 170 and green 85.
    const Case cases[] = {
        {0x00, {0, 0, 0}},       {0x01, {0, 0, 170}},     {0x02, {0, 170, 0}},    {0x04, {170, 0, 0}},
        {0x08, {0, 0, 85}},      {0x10, {0, 85, 0}},      {0x20, {85, 0, 0}},     {0x14, {170, 85, 0}},
        {0x3C, {255, 85, 85}},   {0x3F, {255, 255, 255}}, {0x2A, {85, 170, 85}},  {0x15, {170, 85, 170}},
        {0x07, {170, 170, 170}}, {0x38, {85, 85, 85}},    {0x3B, {85, 255, 255}}, {0x0F, {170, 170, 255}},
    };
    for (const int height : {350, 480}) {
        auto adapter = graphicsAdapter(ColorModel::Palette16, 640, height);
        for (int i = 0; i < 16; ++i) {
            adapter->paletteRegisters[i] = cases[i].value;
            adapter->pixels[i] = static_cast<std::uint8_t>(i);
        }
        adapter->pixels[16] = 0x13;  // only the low four bits select a register
        adapter->dac[3][0] = 63;     // the DAC plays no part here
        pc::RgbImage image;
        pc::renderFrame(*adapter, true, image);
        EXPECT_EQ(image.height, adapter->height);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(at(image, i, 0), cases[i].rgb) << "register " << i;
        // 0x13 & 0x0F is 3, so this pixel shares register 3 with pixel 3. That register holds
        // 0x04, red at 170; a lookup in the DAC would have given 255.
        EXPECT_EQ(at(image, 16, 0), cases[3].rgb);
    }
}

TEST(FrameRenderer, CgaModesShowTheSelectedCgaPalette) {
    const Rgb black{0, 0, 0};
    const Rgb palettes[2][4] = {
        {black, {85, 255, 85}, {255, 85, 85}, {255, 255, 85}},
        {black, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}},
    };
    auto adapter = graphicsAdapter(ColorModel::Cga4, 320, 200);
    // The last row is used so that the row offset is tested as well as the colours.
    for (int i = 0; i < 4; ++i) adapter->pixels[320 * 199 + i] = static_cast<std::uint8_t>(i);
    adapter->paletteRegisters[1] = 0x04;  // registers do not recolour the CGA picture
    for (int select = 0; select < 2; ++select) {
        adapter->cgaPalette = static_cast<std::uint8_t>(select);
        pc::RgbImage image;
        pc::renderFrame(*adapter, true, image);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(at(image, i, 199), palettes[select][i]) << select << "/" << i;
    }

    auto mono = graphicsAdapter(ColorModel::Cga2, 640, 200);
    mono->pixels[639] = 1;
    pc::RgbImage image;
    pc::renderFrame(*mono, true, image);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(at(image, 638, 0), black);
    EXPECT_EQ(at(image, 639, 0), (Rgb{255, 255, 255}));
}

// Googletest builds a new fixture for each test, so cells and cursor settings never carry over. A
// test calls `put`, renders into `image`, then asks `cellDot`, which reads the latest rendering
// and so needs one first.
class TextFrame : public ::testing::Test {
protected:
    std::unique_ptr<pc::Adapter> adapter = std::make_unique<pc::Adapter>();
    pc::RgbImage image;

    void SetUp() override {
        // A visible cursor would paint over dots of its cell, so tests that want one turn it on
        // themselves.
        adapter->cursorHidden = true;  // a new adapter is in the text mode
    }
    void put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
        adapter->text[row][column] = {character, attribute};
    }
    // True where the cell's dot shows the given colour, row by row.
    bool cellDot(int column, int row, int dotX, int dotY, Rgb color) {
        // Cell (79, 24) starts at pixel (711, 384), and its dot (8, 15) is (719, 399), the last
        // pixel of the 720 by 400 frame.
        return at(image, column * 9 + dotX, row * 16 + dotY) == color;
    }
};

TEST_F(TextFrame, CellsAreGlyphsOfNineBySixteenDotsInTheSixteenTextColours) {
    const Rgb colors[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                            {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                            {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                            {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int c = 0; c < 16; ++c) put(c, 3, 0xDB, static_cast<std::uint8_t>(c));          // full block
    // The background has three bits, 4 to 6, hence eight colours: c = 4 gives 0x4F, red behind
    // white. A blank sets no dots, so the sampled dot shows the background alone.
    for (int c = 0; c < 8; ++c) put(c, 4, ' ', static_cast<std::uint8_t>(c << 4 | 15));  // backgrounds
    put(79, 24, 'A', 0x1E);
    pc::renderFrame(*adapter, true, image);
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 400);
    for (int c = 0; c < 16; ++c) EXPECT_TRUE(cellDot(c, 3, 4, 8, colors[c])) << "foreground " << c;
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(cellDot(c, 4, 4, 8, colors[c])) << "background " << c;
    // Every dot of the 'A' cell follows the font: yellow where set, blue elsewhere.
    for (int line = 0; line < 16; ++line)
        for (int dot = 0; dot < 9; ++dot) {
            // The leftmost dot is bit 7, so dot 2 tests 0x20. The ninth dot has no bit in the font
            // and stays background for a letter.
            const bool set = dot < 8 && (kFont['A' * 16 + line] & (0x80 >> dot));
            EXPECT_TRUE(cellDot(79, 24, dot, line, set ? colors[14] : colors[1])) << line << "," << dot;
        }
}

TEST_F(TextFrame, OnlyLineDrawingCharactersRepeatTheEighthColumnInTheNinth) {
    for (int ch = 0; ch < 256; ++ch) put(ch % 80, ch / 80, static_cast<std::uint8_t>(ch), 0x0F);
    pc::renderFrame(*adapter, true, image);
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    for (int ch = 0; ch < 256; ++ch) {
        const bool extends = ch >= 0xC0 && ch <= 0xDF;
        for (int line = 0; line < 16; ++line) {
            // Bit 0 is the eighth dot. Outside C0h to DFh the ninth must stay black even where
            // this bit is set.
            const bool eighth = kFont[ch * 16 + line] & 1;
            EXPECT_TRUE(cellDot(ch % 80, ch / 80, 8, line, extends && eighth ? white : black))
                << "character " << ch << " line " << line;
        }
    }
}

TEST_F(TextFrame, BlinkingCharactersLoseTheirForegroundInTheHiddenPhase) {
    put(10, 5, 0xDB, 0x8C);  // blinking light red on black, as the warning hint
    put(11, 5, 0xDB, 0x0C);  // the same without blinking
    put(12, 5, 0xDB, 0xF1);  // blinking blue on light grey: bit 7 blinks, it does not brighten
    const Rgb lightRed{255, 85, 85};
    pc::renderFrame(*adapter, true, image);
    EXPECT_TRUE(cellDot(10, 5, 3, 7, lightRed));
    EXPECT_TRUE(cellDot(12, 5, 3, 7, (Rgb{0, 0, 170})));
    // The hidden phase draws the dots of a blinking cell in its own background, which for 0xF1 is
    // colour 7, light grey, and not black.
    pc::renderFrame(*adapter, false, image);
    EXPECT_TRUE(cellDot(10, 5, 3, 7, (Rgb{0, 0, 0})));
    EXPECT_TRUE(cellDot(11, 5, 3, 7, lightRed));
    EXPECT_TRUE(cellDot(12, 5, 3, 7, (Rgb{170, 170, 170})));
}

TEST_F(TextFrame, TheCursorIsTheCellsBottomLinesInItsForegroundColour) {
    put(20, 7, ' ', 0x0B);
    adapter->cursorColumn = 20;
    adapter->cursorRow = 7;
    adapter->cursorHidden = false;
    const Rgb cyan{85, 255, 255}, black{0, 0, 0};
    pc::renderFrame(*adapter, true, image);
    for (int line = 0; line < 16; ++line)
        for (int dot = 0; dot < 9; ++dot)
            EXPECT_TRUE(cellDot(20, 7, dot, line, line == 13 || line == 14 ? cyan : black)) << line;
    pc::renderFrame(*adapter, false, image);  // it blinks with the text
    EXPECT_TRUE(cellDot(20, 7, 4, 13, black));
    adapter->cursorHidden = true;
    pc::renderFrame(*adapter, true, image);
    EXPECT_TRUE(cellDot(20, 7, 4, 13, black));
    adapter->cursorHidden = false;
    adapter->cursorColumn = 80;  // off the screen: nothing drawn, nothing overrun
    pc::renderFrame(*adapter, true, image);
    EXPECT_TRUE(cellDot(20, 7, 4, 13, black));
}

TEST_F(TextFrame, TextBlinksEverySixteenFramesAndTheCursorEveryEightAtSeventyHertz) {
    // Frame n of a 70 Hz display begins at n / 70 s.
    auto frameStart = [](std::uint64_t n) { return (n * 1000000 + 69) / 70; };
    struct Case {
        std::uint64_t frame;
        bool text, cursor;
    };
    // The cursor shows while frame / 8 is even, text while frame / 16 is even. Frame 24 gives 3
    // and 1, so both are hidden; frame 48 gives 6 and 3, so the cursor shows alone.
    const Case cases[] = {{0, true, true},   {7, true, true},    {8, true, false}, {15, true, false},
                          {16, false, true}, {24, false, false}, {32, true, true}, {48, false, true}};
    for (const Case& c : cases) {
        const pc::BlinkPhase phase = pc::blinkPhaseAt(frameStart(c.frame));
        EXPECT_EQ(phase.text, c.text) << "frame " << c.frame;
        EXPECT_EQ(phase.cursor, c.cursor) << "frame " << c.frame;
    }
    // `frameStart` rounds up, so its time is never before the frame begins: frame 8 starts at
    // 114286 microseconds. The next change is always a cursor change, since text changes on every
    // second one.
    EXPECT_EQ(pc::microsToNextBlink(0), frameStart(8));
    EXPECT_EQ(pc::microsToNextBlink(frameStart(8) - 1), 1u);
    // Exactly on a change the wait is the whole interval to the following one, not zero.
    EXPECT_EQ(pc::microsToNextBlink(frameStart(8)), frameStart(16) - frameStart(8));

    // The phases apply separately: blinking text hidden while the cursor shows.
    put(3, 2, 0xDB, 0x8F);
    put(5, 2, ' ', 0x0F);
    adapter->cursorColumn = 5;
    adapter->cursorRow = 2;
    adapter->cursorHidden = false;
    EXPECT_TRUE(pc::blinkMatters(*adapter));
    pc::renderFrame(*adapter, pc::BlinkPhase{false, true}, image);
    EXPECT_TRUE(cellDot(3, 2, 4, 8, (Rgb{0, 0, 0})));
    EXPECT_TRUE(cellDot(5, 2, 4, 13, (Rgb{255, 255, 255})));
    pc::renderFrame(*adapter, pc::BlinkPhase{true, false}, image);
    EXPECT_TRUE(cellDot(3, 2, 4, 8, (Rgb{255, 255, 255})));
    EXPECT_TRUE(cellDot(5, 2, 4, 13, (Rgb{0, 0, 0})));
    // Text blinks in this cell, so the hidden phase passes through unchanged.
    EXPECT_FALSE(pc::shownBlink(*adapter, pc::BlinkPhase{false, false}).text);
    // Only what shows on the screen blinks: here the cursor alone, then nothing.
    put(3, 2, 0xDB, 0x0F);
    // No cell blinks any more, so `shownBlink` reports text as shown whatever phase it is given.
    // The cursor is still visible and keeps its own phase until it is hidden below.
    EXPECT_TRUE(pc::shownBlink(*adapter, pc::BlinkPhase{false, false}).text);
    EXPECT_FALSE(pc::shownBlink(*adapter, pc::BlinkPhase{false, false}).cursor);
    adapter->cursorHidden = true;
    EXPECT_FALSE(pc::blinkMatters(*adapter));
    EXPECT_TRUE(pc::shownBlink(*adapter, pc::BlinkPhase{false, false}).cursor);
    adapter->colors = ColorModel::Dac256;
    adapter->width = 320;
    adapter->height = 200;
    // The blinking cell is put back in the text buffer so that the colour model alone can make the
    // answer false.
    put(3, 2, 0xDB, 0x8F);
    EXPECT_FALSE(pc::blinkMatters(*adapter));  // graphics modes never blink
}

}  // namespace
