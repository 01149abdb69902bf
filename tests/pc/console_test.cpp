// The text console's writing rules: wrap at the window's last column, scroll
// at its last row, line feed and carriage return, windows, attributes, the
// number formats, and line input with editing and echo.
#include <gtest/gtest.h>

#include <string>

#include "pc/pc.h"
#include "pc/text_format.h"
#include "tests/support/shell_support.h"

namespace con = pc::console;

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        useScript("");
        pc::setTextMode();  // clears the screen and gives the console the whole of it
        con::textAttr(0x0A);
    }
    // The characters of row `row` (from 1), columns `from` to `to`.
    static std::string cells(int row, int from = 1, int to = pc::kTextColumns) {
        std::string text;
        for (int c = from; c <= to; ++c) text += static_cast<char>(pc::adapter().text[row - 1][c - 1].character);
        return text;
    }
    static std::uint8_t attributeAt(int column, int row) { return pc::adapter().text[row - 1][column - 1].attribute; }
};

TEST_F(Console, WritingIntoTheLastColumnContinuesOnTheNextRow) {
    con::gotoXY(79, 3);
    con::write("abc");
    EXPECT_EQ(cells(3, 79, 80), "ab");
    EXPECT_EQ(cells(4, 1, 2), "c ");
    EXPECT_EQ(con::whereX(), 2);
    EXPECT_EQ(con::whereY(), 4);

    // A row of exactly 80 characters leaves the cursor at the start of the next row.
    con::gotoXY(1, 10);
    con::write(std::string(80, '='));
    EXPECT_EQ(con::whereX(), 1);
    EXPECT_EQ(con::whereY(), 11);
}

TEST_F(Console, TheLastRowScrollsTheScreenUp) {
    con::gotoXY(1, 1);
    con::write("top");
    con::gotoXY(1, 2);
    con::write("second");
    con::gotoXY(1, 25);
    con::write(std::string(79, 'x'));
    EXPECT_EQ(cells(1, 1, 3), "top");  // nothing scrolled yet
    con::write("y");                   // the bottom-right cell
    EXPECT_EQ(cells(1, 1, 6), "second");
    EXPECT_EQ(cells(24), std::string(79, 'x') + "y");
    EXPECT_EQ(cells(25), std::string(80, ' '));
    EXPECT_EQ(con::whereX(), 1);
    EXPECT_EQ(con::whereY(), 25);

    con::writeLn("last");
    EXPECT_EQ(cells(24, 1, 4), "last");
    EXPECT_EQ(con::whereY(), 25);
}

TEST_F(Console, LineFeedKeepsTheColumnAndCarriageReturnGoesToTheLeftEdge) {
    con::gotoXY(5, 2);
    con::write("ab\ncd");
    EXPECT_EQ(cells(2, 5, 6), "ab");
    EXPECT_EQ(cells(3, 7, 8), "cd");
    con::write("\r\nef");
    EXPECT_EQ(cells(4, 1, 2), "ef");
    con::write("\x08Z");  // backspace moves back without erasing
    EXPECT_EQ(cells(4, 1, 2), "eZ");
}

TEST_F(Console, WindowNarrowsPositionsWritingClearingAndScrolling) {
    con::gotoXY(1, 1);
    con::write(std::string(80, '.'));
    con::write(std::string(80, '.'));
    con::write(std::string(80, '.'));
    con::write(std::string(80, '.'));

    con::window(11, 2, 15, 3);  // 5 columns, 2 rows
    EXPECT_EQ(con::whereX(), 1);
    EXPECT_EQ(con::whereY(), 1);
    con::textAttr(0x0B);
    con::clrScr();
    EXPECT_EQ(cells(2), std::string(10, '.') + "     " + std::string(65, '.'));
    EXPECT_EQ(attributeAt(11, 2), 0x0B);
    EXPECT_EQ(attributeAt(16, 2), 0x0A);

    con::write("abcdefghijklm");  // wraps twice, scrolling the window once
    EXPECT_EQ(cells(2, 10, 16), ".fghij.");
    EXPECT_EQ(cells(3, 10, 16), ".klm  .");
    EXPECT_EQ(cells(1, 10, 16), ".......");
    EXPECT_EQ(cells(4, 10, 16), ".......");
    EXPECT_EQ(con::whereX(), 4);
    EXPECT_EQ(con::whereY(), 2);

    con::gotoXY(2, 1);
    con::clrEol();
    EXPECT_EQ(cells(2, 10, 16), ".f    .");

    // Positions outside the window are ignored, and so is a window that does not fit.
    con::gotoXY(6, 1);
    EXPECT_EQ(con::whereX(), 2);
    con::gotoXY(1, 3);
    EXPECT_EQ(con::whereY(), 1);
    con::window(70, 1, 81, 2);
    con::gotoXY(5, 2);
    EXPECT_EQ(con::whereX(), 5);  // still the 5 x 2 window

    con::window(1, 1, 80, 25);
    con::gotoXY(40, 12);
    EXPECT_EQ(con::whereX(), 40);
    EXPECT_EQ(con::whereY(), 12);
}

TEST_F(Console, NumbersAreRightAlignedLikePascalWrite) {
    struct IntCase {
        long value;
        int width;
        const char* text;
    };
    const IntCase ints[] = {{50, 4, "  50"}, {-5, 4, "  -5"}, {8191, 4, "8191"}, {12345, 2, "12345"}, {0, 0, "0"}};
    for (const IntCase& c : ints) EXPECT_EQ(formatInt(c.value, c.width), c.text) << c.value;

    struct RealCase {
        double value;
        int width, decimals;
        const char* text;
    };
    const RealCase reals[] = {
        {-0.3, 16, 13, "-0.3000000000000"},
        {0.0, 16, 13, " 0.0000000000000"},
        {-0.0, 7, 2, "   0.00"},
        {4.0, 19, 16, " 4.0000000000000000"},
        {616.234375, 5, 1, "616.2"},
        {2.5, 0, 0, "2"},  // ties of the binary value go to even
        {1234567.891, 5, 1, "1234567.9"},
        {0.04, 7, 4, " 0.0400"},
        {2000.0, 7, 4, "2000.0000"},
    };
    for (const RealCase& c : reals) {
        EXPECT_EQ(formatReal(c.value, c.width, c.decimals), c.text) << c.value << ":" << c.width << ":" << c.decimals;
    }

    con::gotoXY(1, 1);
    con::writeInt(42, 5);
    con::writeReal(1.5, 6, 2);
    EXPECT_EQ(cells(1, 1, 11), "   42  1.50");
}

TEST_F(Console, ReadLineEditsAndEchoesInsideTheWindow) {
    useScript("type abx\nkey Backspace\ntype cd\nkey Up\nkey Enter\n");
    con::window(21, 6, 29, 7);
    con::clrScr();
    con::textAttr(0x0B);
    EXPECT_EQ(con::readLine(), "abcd");
    EXPECT_EQ(cells(6, 20, 30), " abcd      ");
    EXPECT_EQ(attributeAt(21, 6), 0x0B);
    // Enter ends at the start of the window's next row.
    EXPECT_EQ(con::whereX(), 1);
    EXPECT_EQ(con::whereY(), 2);
}

TEST_F(Console, ReadLineEscapeTakesBackTheWholeLine) {
    useScript("type wrong\nkey Esc\ntype ok\nkey Enter\n");
    con::gotoXY(1, 5);
    EXPECT_EQ(con::readLine(), "ok");
    EXPECT_EQ(cells(5, 1, 6), "ok    ");
}

TEST_F(Console, ReadLineKeepsAtMostMaxLengthCharacters) {
    useScript("type sea horses\nkey Enter\nkey Enter\n");
    con::gotoXY(1, 5);
    EXPECT_EQ(con::readLine(8), "sea hors");
    EXPECT_EQ(cells(5, 1, 10), "sea horses");  // the echo shows what was typed
    EXPECT_EQ(con::readLine(8), "");
}

TEST_F(Console, EchoThatOutgrowsAOneRowWindowScrollsOnlyTheWindow) {
    useScript("type 123456789ab\nkey Enter\n");
    con::gotoXY(1, 7);
    con::write("below");
    con::window(61, 6, 65, 6);
    con::clrScr();
    EXPECT_EQ(con::readLine(), "123456789ab");
    EXPECT_EQ(cells(7, 1, 5), "below");
}

}  // namespace

TEST_F(Console, GlyphTextShowsControlBytesWithoutMovingOrScrolling) {
    con::gotoXY(1, 25);
    con::write("x");
    // Every byte of a name from a file lands in its own cell, in order.
    const std::string hostile = std::string("\x07\x08\x0A\x0D\x1B", 5) + std::string(1, '\0') +
                                "\xFF"
                                "ok";
    con::gotoXY(3, 25);
    con::writeGlyphs(hostile);
    EXPECT_EQ(cells(25, 1, 11), "x " + hostile);
    EXPECT_EQ(con::whereX(), 12);
    EXPECT_EQ(con::whereY(), 25);
    EXPECT_EQ(cells(24), std::string(80, ' '));  // nothing scrolled
    EXPECT_EQ(attributeAt(5, 25), 0x0A);
    // Past the window's last column it wraps as plain writing does.
    con::gotoXY(79, 3);
    con::writeGlyphs("\x0A\x0A\x0A");
    EXPECT_EQ(cells(3, 79, 80), "\x0A\x0A");
    EXPECT_EQ(cells(4, 1, 1), "\x0A");
    EXPECT_EQ(con::whereX(), 2);
    EXPECT_EQ(con::whereY(), 4);
}
