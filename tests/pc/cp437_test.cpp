// Code page 437 and Unicode, as text snapshots and typed script text use them.
#include <gtest/gtest.h>

#include <string>

#include "pc/backends/headless/snapshot.h"
#include "pc/cp437.h"

namespace {

TEST(Cp437, GlyphsMapToUnicodeAndBack) {
    struct Case {
        int character;
        char32_t codePoint;
    };
    const Case cases[] = {{0x00, 0x20},   {0x01, 0x263A}, {0x1B, 0x2190}, {0x41, 0x41},   {0x7F, 0x2302},
                          {0x80, 0xC7},   {0x82, 0xE9},   {0xB0, 0x2591}, {0xBB, 0x2557}, {0xC9, 0x2554},
                          {0xCD, 0x2550}, {0xE1, 0xDF},   {0xFA, 0xB7},   {0xFE, 0x25A0}, {0xFF, 0xA0}};
    for (const Case& c : cases) EXPECT_EQ(pc::cp437ToUnicode(static_cast<std::uint8_t>(c.character)), c.codePoint);

    // Every character but 00h (shown as a blank) comes back from its glyph.
    for (int c = 1; c < 256; ++c) {
        std::uint8_t back = 0;
        ASSERT_TRUE(pc::unicodeToCp437(pc::cp437ToUnicode(static_cast<std::uint8_t>(c)), back)) << c;
        EXPECT_EQ(back, c);
    }
    std::uint8_t none = 0;
    EXPECT_FALSE(pc::unicodeToCp437(0x20AC, none));  // the euro sign is not in the set
}

TEST(Cp437, TextSnapshotIs25LinesOf80CharactersInUtf8) {
    static pc::Adapter adapter;  // 300 KB of pixels: not on the stack
    for (auto& row : adapter.text) {
        for (auto& cell : row) cell = pc::TextCell{' ', 0x07};
    }
    adapter.text[0][0] = pc::TextCell{0xC9, 0x0A};
    adapter.text[0][79] = pc::TextCell{0xBB, 0x0A};
    adapter.text[24][0] = pc::TextCell{'Q', 0x0A};
    const std::string text = pc::textScreenUtf8(adapter);
    const std::string first = "\xE2\x95\x94" + std::string(78, ' ') + "\xE2\x95\x97\n";
    EXPECT_EQ(text.substr(0, first.size()), first);
    EXPECT_EQ(text.size(), first.size() + 23 * 81 + 81);
    EXPECT_EQ(text.substr(text.size() - 81), "Q" + std::string(79, ' ') + "\n");
}

}  // namespace
