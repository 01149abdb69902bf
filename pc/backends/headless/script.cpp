/*
 * Turns the text of an input script into a flat list of commands, stopping at the first line that
 * is wrong. parseScript cuts the text into lines and skips blank and comment lines; parseLine
 * splits off the command word and hands the remainder to the parser that kCommands gives for it.
 * Each parser checks its whole line before it appends, so a refused line adds nothing. Problems
 * travel back as plain text, empty for success, and only parseScript puts the file name and line
 * number in front. The words in between are views into the script text, which must stay alive
 * during the parse; the finished commands hold their own copies.
 */
#include "pc/backends/headless/script.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

#include "host/host_paths.h"
#include "pc/cp437.h"

namespace pc {

namespace {
struct NamedKey {
    const char* name;
    std::uint8_t character;
    std::uint8_t scanCode;
};
// In each entry exactly one of the two codes is nonzero: a key has either a character or a scan
// code.
constexpr NamedKey kNamedKeys[] = {
    {"Space", 0x20, 0},     {"Enter", 0x0D, 0}, {"Esc", 0x1B, 0},  {"Backspace", 0x08, 0}, {"Tab", 0x09, 0},
    {"Up", 0, 0x48},        {"Down", 0, 0x50},  {"Left", 0, 0x4B}, {"Right", 0, 0x4D},     {"PgUp", 0, 0x49},
    {"PgDn", 0, 0x51},      {"Home", 0, 0x47},  {"End", 0, 0x4F},  {"Ins", 0, 0x52},       {"Del", 0, 0x53},
    {"F1", 0, 0x3B},        {"F2", 0, 0x3C},    {"F3", 0, 0x3D},   {"F4", 0, 0x3E},        {"F5", 0, 0x3F},
    {"F6", 0, 0x40},        {"F7", 0, 0x41},    {"F8", 0, 0x42},   {"F9", 0, 0x43},        {"F10", 0, 0x44},
    {"CtrlPrtSc", 0, 0x72},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words are views into `text`, not copies, so they are valid only as long as its characters
// are.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        // Blanks at the end of the text leave `start` at the end with nothing after it; the test
        // keeps that from becoming an empty word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Accepts a number only when it fills the whole text and fits T: "12x" is refused, and so is 40000
// for a 16-bit signed T. An unsigned T refuses a minus sign as well.
template <typename T>
std::optional<T> parseNumber(std::string_view text, int base = 10) {
    T value{};
    if (text.empty()) return std::nullopt;
    // std::from_chars takes no leading plus, so it is removed here. What follows must not be a
    // minus, or "+-5" would pass as -5.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The code page 437 characters of a UTF-8 text; false when one has no such form.
bool toCp437(std::string_view text, std::string& out, std::string& problem) {
    std::size_t i = 0;
    // Nothing else in the loop moves `i`; decodeUtf8 has to advance it past the character it
    // reads. Characters are appended to `out` as they are converted, so after a failure it holds
    // the part before the bad one.
    while (i < text.size()) {
        char32_t codePoint = 0;
        if (!decodeUtf8(text, i, codePoint)) {
            problem = "the text is not valid UTF-8";
            return false;
        }
        std::uint8_t character = 0;
        if (codePoint == '\t') {
            character = 9;
        } else if (!unicodeToCp437(codePoint, character)) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "U+%04X is not a code page 437 character",
                          static_cast<unsigned>(codePoint));
            problem = buffer;
            return false;
        }
        out += static_cast<char>(character);
    }
    return true;
}

ScriptCommand commandAt(ScriptCommand::Kind kind, int line) {
    ScriptCommand command;
    command.kind = kind;
    command.line = line;
    return command;
}

ScriptCommand keyCommand(int line, std::uint8_t character, std::uint8_t scanCode) {
    ScriptCommand command = commandAt(ScriptCommand::Kind::Key, line);
    command.character = character;
    command.scanCode = scanCode;
    return command;
}

// One line's command word taken off: its blank-separated arguments, and the
// rest after the one blank that separates it from the command word.
struct CommandLine {
    int line;
    std::vector<std::string_view> args;
    std::string_view rest;
};

// Each command's parser appends its commands; it returns what is wrong, or
// nothing.
using CommandParser = std::string (*)(const CommandLine& in, std::vector<ScriptCommand>& commands);

// "key Up" leaves atPoll at 0, "key Up now" sets it to 1 and "key Up poll 3" sets it to 3, so
// "now" is the same as "poll 1".
std::string parseKey(const CommandLine& in, std::vector<ScriptCommand>& commands) {
    const auto& args = in.args;
    if (args.empty()) return "key needs a key name";
    ScriptCommand command = keyCommand(in.line, 0, 0);
    if (!parseKeyName(args[0], command.character, command.scanCode))
        return "unknown key '" + std::string(args[0]) + "'";
    if (args.size() == 2 && args[1] == "now") {
        command.atPoll = 1;
    } else if (args.size() == 3 && args[1] == "poll") {
        const auto n = parseNumber<int>(args[2]);
        if (!n || *n < 1) return "poll needs a count of 1 or more, not '" + std::string(args[2]) + "'";
        command.atPoll = *n;
    } else if (args.size() != 1) {
        return "after the key only 'now' or 'poll N' may follow";
    }
    commands.push_back(command);
    return {};
}

// Works on `rest` instead of the split words, so blanks inside and at the end of the text are
// typed too. One line becomes one Key command per character, all with the same line number; the
// conversion is finished before the first is appended.
std::string parseType(const CommandLine& in, std::vector<ScriptCommand>& commands) {
    if (in.rest.empty()) return "type needs a text";
    std::string characters, problem;
    if (!toCp437(in.rest, characters, problem)) return problem;
    for (const char c : characters) commands.push_back(keyCommand(in.line, static_cast<std::uint8_t>(c), 0));
    return {};
}

std::string parseMouse(const CommandLine& in, std::vector<ScriptCommand>& commands) {
    const auto& args = in.args;
    if (args.size() < 2 || args.size() > 3) return "mouse needs DX DY and optionally the buttons B";
    // Reading straight into 16 bits makes the range check part of the parse: motions outside
    // -32768 to 32767 are refused, not wrapped.
    const auto dx = parseNumber<std::int16_t>(args[0]);
    const auto dy = parseNumber<std::int16_t>(args[1]);
    if (!dx || !dy) return "mouse motion must be whole numbers of mickeys";
    ScriptCommand command = commandAt(ScriptCommand::Kind::Mouse, in.line);
    command.dx = *dx;
    command.dy = *dy;
    // Without a third argument the buttons stay 0; the state of an earlier mouse line is not
    // carried over.
    if (args.size() == 3) {
        const auto b = parseNumber<int>(args[2]);
        if (!b || *b < 0 || *b > 3) return "mouse buttons must be 0 to 3";
        command.buttons = static_cast<std::uint8_t>(*b);
    }
    commands.push_back(command);
    return {};
}

std::string parseWait(const CommandLine& in, std::vector<ScriptCommand>& commands) {
    const auto ms = in.args.size() == 1 ? parseNumber<std::uint64_t>(in.args[0]) : std::nullopt;
    // The upper limit is 365 days, 31,536,000,000 ms, and is itself accepted, as is 0.
    if (!ms || *ms > 24ull * 3600 * 1000 * 365) return "wait needs one number of milliseconds";
    ScriptCommand command = commandAt(ScriptCommand::Kind::Wait, in.line);
    command.milliseconds = *ms;
    commands.push_back(command);
    return {};
}

// The name comes from `rest` with the blanks at both ends cut off, so a name may contain blanks:
// "snap my screen" gives "my screen".
std::string parseSnap(const CommandLine& in, std::vector<ScriptCommand>& commands) {
    std::string_view name = in.rest;
    while (!name.empty() && isBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
    if (name.empty()) return "snap needs a file name";
    ScriptCommand command = commandAt(ScriptCommand::Kind::Snap, in.line);
    command.snapName = std::string(name);
    commands.push_back(command);
    return {};
}

// A new command needs a parser and an entry here. The words are compared exactly, so "Key" is not
// "key".
constexpr struct {
    std::string_view word;
    CommandParser parse;
} kCommands[] = {
    {"key", parseKey}, {"type", parseType}, {"mouse", parseMouse}, {"wait", parseWait}, {"snap", parseSnap},
};

// Parses one line that holds a command; returns what is wrong, or nothing.
std::string parseLine(std::string_view text, int line, std::vector<ScriptCommand>& commands) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    std::size_t wordEnd = start;
    while (wordEnd < text.size() && !isBlank(text[wordEnd])) ++wordEnd;
    const std::string_view word = text.substr(start, wordEnd - start);
    // For "type  hi" with two blanks, `args` is {"hi"} but `rest` is " hi": only the first blank
    // separates. The size test is needed because substr throws when it starts beyond the end, as
    // it would for a bare "snap".
    const CommandLine in{line, splitWords(text.substr(wordEnd)),
                         wordEnd < text.size() ? text.substr(wordEnd + 1) : std::string_view{}};
    for (const auto& command : kCommands) {
        if (command.word == word) return command.parse(in, commands);
    }
    return "unknown command '" + std::string(word) + "'";
}
}  // namespace

// Tries the named keys, then the two hexadecimal forms, then a single character. When it returns
// false, scanCode has been set to 0 all the same.
bool parseKeyName(std::string_view name, std::uint8_t& character, std::uint8_t& scanCode) {
    scanCode = 0;
    for (const NamedKey& key : kNamedKeys) {
        if (host::sameNameIgnoringCase(name, key.name)) {
            character = key.character;
            scanCode = key.scanCode;
            return true;
        }
    }
    const bool isChr = name.size() > 4 && host::sameNameIgnoringCase(name.substr(0, 4), "chr:");
    const bool isScan = name.size() > 5 && host::sameNameIgnoringCase(name.substr(0, 5), "scan:");
    if (isChr || isScan) {
        const std::string_view digits = name.substr(isChr ? 4 : 5);
        const auto value = digits.size() <= 2 ? parseNumber<unsigned>(digits, 16) : std::nullopt;
        // parseNumber would let "+4" through as hexadecimal 4, so the sign is refused here.
        // `digits` cannot be empty, since the prefix tests ask for at least one character after
        // the colon.
        if (!value || digits.front() == '+') return false;
        character = isChr ? static_cast<std::uint8_t>(*value) : 0;
        scanCode = isChr ? 0 : static_cast<std::uint8_t>(*value);
        return true;
    }
    std::string single;
    std::string problem;
    // The length is tested after conversion, so a character that takes several bytes in UTF-8
    // still counts as one.
    if (!toCp437(name, single, problem) || single.size() != 1) return false;
    const auto c = static_cast<std::uint8_t>(single[0]);
    if (c <= 0x20) return false;  // blanks and controls have names
    character = c;
    return true;
}

// `commands` is emptied first; after a failure it holds the commands of the lines before the bad
// one. `error` is written only on failure.
bool parseScript(std::string_view text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                 std::string& error) {
    commands.clear();
    int line = 0;
    std::size_t pos = 0;
    // Editors that save UTF-8 with a byte order mark put it before line 1.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(pos, end - pos);
        // For a last line without '\n' this goes one past the size, which ends the loop; a final
        // '\n' adds no extra line.
        pos = end + 1;
        // Counted before any line is skipped, so that the numbers in messages match those of an
        // editor.
        ++line;
        // Drops the carriage return of CRLF files; left in place, it would become part of the last
        // argument or of the typed text.
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        std::size_t first = 0;
        while (first < content.size() && isBlank(content[first])) ++first;
        if (first == content.size() || content[first] == '#') continue;
        const std::string problem = parseLine(content, line, commands);
        if (!problem.empty()) {
            error = fileName + ":" + std::to_string(line) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace pc
