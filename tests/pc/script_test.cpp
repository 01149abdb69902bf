// The headless input script: what each line means, and the "FILE:LINE: what
// is wrong" report for a line that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/backends/headless/headless_backend.h"
#include "pc/backends/headless/script.h"
#include "tests/support/headless_run.h"

namespace {

using Kind = pc::ScriptCommand::Kind;

// Parses a text that must be good and returns its commands. EXPECT is used because gtest's ASSERT
// macros cannot stand in a function that returns a value. After a failure the caller therefore
// still gets a list, perhaps a short one, and must check its size before indexing.
std::vector<pc::ScriptCommand> parsed(const std::string& text) {
    std::vector<pc::ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(pc::parseScript(text, "s.txt", commands, error)) << error;
    return commands;
}

// Checks parseKeyName on its own, without a script line around it. A key gives either a character
// with scan code 0, or character 0 with a scan code; "chr:0" is the one row where both are 0.
TEST(ScriptKeys, EveryKeyNameGivesItsCharacterOrScanCode) {
    struct Case {
        const char* name;
        int character, scanCode;
    };
    // The digits after "chr:" and "scan:" are hexadecimal, in either case: "chr:ff" gives 255. The
    // last name is two bytes of UTF-8 that must become the single byte 0x82.
    const Case cases[] = {
        {"G", 'G', 0},         {"q", 'q', 0},     {"5", '5', 0},       {"/", '/', 0},        {"#", '#', 0},
        {"Space", 32, 0},      {"Enter", 13, 0},  {"Esc", 27, 0},      {"Backspace", 8, 0},  {"Tab", 9, 0},
        {"Up", 0, 0x48},       {"Down", 0, 0x50}, {"Left", 0, 0x4B},   {"Right", 0, 0x4D},   {"PgUp", 0, 0x49},
        {"PgDn", 0, 0x51},     {"Home", 0, 0x47}, {"End", 0, 0x4F},    {"Ins", 0, 0x52},     {"Del", 0, 0x53},
        {"F1", 0, 0x3B},       {"F2", 0, 0x3C},   {"F9", 0, 0x43},     {"F10", 0, 0x44},     {"CtrlPrtSc", 0, 0x72},
        {"chr:1B", 0x1B, 0},   {"chr:0", 0, 0},   {"chr:ff", 0xFF, 0}, {"scan:3B", 0, 0x3B}, {"scan:72", 0, 0x72},
        {"\xC3\xA9", 0x82, 0},  // é in code page 437
    };
    for (const Case& c : cases) {
        // No row expects 0xEE, so an output that parseKeyName leaves unwritten fails the
        // comparison instead of passing as 0.
        std::uint8_t character = 0xEE, scanCode = 0xEE;
        ASSERT_TRUE(pc::parseKeyName(c.name, character, scanCode)) << c.name;
        EXPECT_EQ(character, c.character) << c.name;
        EXPECT_EQ(scanCode, c.scanCode) << c.name;
    }
}

// One script with every kind of command. The commands are checked by index, so a line added to the
// text shifts the indexes and line numbers below.
TEST(ScriptLines, CommandsCommentsAndBlankLines) {
    const auto commands = parsed(
        "# a comment\n"
        "\n"
        "   \t\n"
        "key G\r\n"
        "key Esc now\n"
        "key x poll 4\n"
        "  type  a#\n"
        "mouse -3 12\n"
        "mouse 1 0 3\n"
        "wait 250\n"
        "snap shots/first view\n");
    // The three-character "type" line gives three commands and the seven other command lines one
    // each, which makes 10. ASSERT stops here on a wrong count, before the indexing below could
    // run past the end.
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[0].kind, Kind::Key);
    EXPECT_EQ(commands[0].character, 'G');
    // 0 means that no poll was named; "now" is stored as 1, the same as "poll 1" would be, and
    // "poll 4" as 4.
    EXPECT_EQ(commands[0].atPoll, 0);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[1].character, 27);
    EXPECT_EQ(commands[1].atPoll, 1);
    EXPECT_EQ(commands[2].atPoll, 4);
    // "type" keeps every character after the one blank that follows the word.
    EXPECT_EQ(commands[3].character, ' ');
    EXPECT_EQ(commands[4].character, 'a');
    // Inside a typed text '#' is a character like the others and does not start a comment.
    EXPECT_EQ(commands[5].character, '#');
    EXPECT_EQ(commands[5].line, 7);
    EXPECT_EQ(commands[6].kind, Kind::Mouse);
    EXPECT_EQ(commands[6].dx, -3);
    EXPECT_EQ(commands[6].dy, 12);
    // The line gave only DX and DY; buttons left out count as none pressed.
    EXPECT_EQ(commands[6].buttons, 0);
    EXPECT_EQ(commands[7].buttons, 3);
    EXPECT_EQ(commands[8].kind, Kind::Wait);
    EXPECT_EQ(commands[8].milliseconds, 250u);
    EXPECT_EQ(commands[9].kind, Kind::Snap);
    // The name runs to the end of the line, so the blank inside it is kept.
    EXPECT_EQ(commands[9].snapName, "shots/first view");
}

// The three bytes EF BB BF must be dropped before the first word is read, or that word would not
// match "key".
TEST(ScriptLines, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    const auto commands = parsed("\xEF\xBB\xBFkey Q\n");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].character, 'Q');
}

TEST(ScriptLines, ABadLineIsReportedWithFileAndLine) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // Each problem is the exact wording expected. 40000 is a whole number but still refused, so
    // the motion is checked for range too. The euro sign is well-formed UTF-8 and gets a message
    // of its own, while bad bytes in a key name are reported as an unknown key.
    const Case cases[] = {
        {"press G", "unknown command 'press'"},
        {"key", "key needs a key name"},
        {"key Gee", "unknown key 'Gee'"},
        {"key F11", "unknown key 'F11'"},
        {"key chr:123", "unknown key 'chr:123'"},
        {"key scan:zz", "unknown key 'scan:zz'"},
        {"key G later", "after the key only 'now' or 'poll N' may follow"},
        {"key G poll", "after the key only 'now' or 'poll N' may follow"},
        {"key G poll 0", "poll needs a count of 1 or more, not '0'"},
        {"key G poll x", "poll needs a count of 1 or more, not 'x'"},
        {"type", "type needs a text"},
        {"mouse 1", "mouse needs DX DY and optionally the buttons B"},
        {"mouse 1 2 3 4", "mouse needs DX DY and optionally the buttons B"},
        {"mouse 1.5 2", "mouse motion must be whole numbers of mickeys"},
        {"mouse 40000 0", "mouse motion must be whole numbers of mickeys"},
        {"mouse 1 2 4", "mouse buttons must be 0 to 3"},
        {"wait", "wait needs one number of milliseconds"},
        {"wait -5", "wait needs one number of milliseconds"},
        {"wait 5 ms", "wait needs one number of milliseconds"},
        {"snap", "snap needs a file name"},
        {"type \xFF", "the text is not valid UTF-8"},
        {"type \xE2\x82\xAC", "U+20AC is not a code page 437 character"},
        // Overlong forms of '/', 'A' and U+00E9, a surrogate, a value past U+10FFFF, a cut sequence.
        {"type \xC0\xAF", "the text is not valid UTF-8"},
        {"type \xE0\x81\x81", "the text is not valid UTF-8"},
        {"type \xF0\x80\x83\xA9", "the text is not valid UTF-8"},
        {"type \xED\xA0\x80", "the text is not valid UTF-8"},
        {"type \xF4\x90\x80\x80", "the text is not valid UTF-8"},
        {"type a\xC3", "the text is not valid UTF-8"},
        {"key \xC0\xAF", "unknown key '\xC0\xAF'"},
        {"mouse +-5 0", "mouse motion must be whole numbers of mickeys"},
    };
    for (const Case& c : cases) {
        std::vector<pc::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(
            pc::parseScript(std::string("key A\n# fine\n") + c.line + "\nkey B\n", "dir/s.txt", commands, error))
            << c.line;
        EXPECT_EQ(error, std::string("dir/s.txt:3: ") + c.problem) << c.line;
    }
}

// Both faults must show up while the backend is being made: the result is null and `error` tells
// why.
TEST(ScriptFile, AMissingScriptOrBadClockIsReportedBeforeTheStart) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(pc::makeHeadlessBackend(pc::HeadlessOptions{dir.file("none.txt"), ""}, error), nullptr);
    EXPECT_EQ(error, dir.file("none.txt") + ": the script cannot be read");

    EXPECT_EQ(pc::makeHeadlessBackend(pc::HeadlessOptions{dir.path(), ""}, error), nullptr);
    EXPECT_EQ(error, dir.path() + ": the script is a directory, not a file");

    // From here on the script is readable, so a null result can come only from the clock.
    writeTextFile(dir.file("s.txt"), "key Q\n");
    // In turn: a blank for the 'T', a day February does not have, hour 24, no hundredths, a
    // one-digit month, and a blank before or after an otherwise good value.
    for (const char* clock :
         {"2000-01-02 03:04:05.06", "2000-02-30T00:00:00.00", "2000-01-02T24:00:00.00", "2000-01-02T03:04:05",
          "2000-1-02T03:04:05.06", " 2000-01-02T03:04:05.06", "2000-01-02T03:04:05.06 "}) {
        // Cleared so that a message left by the previous clock cannot satisfy the search below.
        error.clear();
        EXPECT_EQ(pc::makeHeadlessBackend(pc::HeadlessOptions{dir.file("s.txt"), clock}, error), nullptr) << clock;
        EXPECT_NE(error.find("--clock"), std::string::npos) << error;
    }
    // The counterpart to the refusals: February 29 exists in 2024, and the last hundredth of a day
    // is still in range.
    EXPECT_NE(pc::makeHeadlessBackend(pc::HeadlessOptions{dir.file("s.txt"), "2024-02-29T23:59:59.99"}, error),
              nullptr);
}

}  // namespace
