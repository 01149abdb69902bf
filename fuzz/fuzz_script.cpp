// libFuzzer target for the headless input script: any bytes as a script. The
// parser either refuses them with "FILE:LINE: what is wrong" for a line that
// exists, or gives commands that each keep to their ranges.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pc/backends/headless/script.h"

namespace {

// Aborting makes libFuzzer record the input as a crash, and no check below continues past a failed
// one.
void fail(const char* what) {
    std::fprintf(stderr, "fuzz_script: %s\n", what);
    std::abort();
}

// Counts one more than the line breaks: empty text has 1 line, "a\n" has 2, so a refusal may name
// the empty last line.
int lineCount(std::string_view text) {
    int lines = 1;
    for (const char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<pc::ScriptCommand> commands;
    std::string error;
    const int lines = lineCount(text);
    if (!pc::parseScript(text, "f", commands, error)) {
        if (error.rfind("f:", 0) != 0) fail("a refusal without the file's name");
        // Reading starts after the two characters of "f:" and stops at the first non-digit, so
        // "f:12: ..." gives 12. Without digits it gives 0, which the range check rejects.
        const long line = std::strtol(error.c_str() + 2, nullptr, 10);
        if (line < 1 || line > lines) fail("a refusal naming a line the script does not have");
        return 0;
    }
    int previousLine = 0;
    for (const pc::ScriptCommand& command : commands) {
        // Equal line numbers pass, so one line may yield several commands; only a step backwards
        // fails.
        if (command.line < previousLine || command.line < 1 || command.line > lines) fail("commands out of line order");
        previousLine = command.line;
        switch (command.kind) {
            case pc::ScriptCommand::Kind::Key:
                if (command.atPoll < 0) fail("a key at a negative poll");
                // Either field may be set, or neither; only both together fail.
                if (command.character != 0 && command.scanCode != 0) fail("a key with a character and a scan code");
                break;
            case pc::ScriptCommand::Kind::Mouse:
                // 0 to 3 are the values that two bits can hold.
                if (command.buttons > 3) fail("mouse buttons beyond two");
                break;
            case pc::ScriptCommand::Kind::Wait:
                // The limit is 31,536,000,000 ms, too large for 32 bits; the ull suffix makes the
                // whole product 64-bit.
                if (command.milliseconds > 24ull * 3600 * 1000 * 365) fail("a wait beyond a year");
                break;
            case pc::ScriptCommand::Kind::Snap:
                if (command.snapName.empty() || command.snapName.find('\n') != std::string::npos) {
                    fail("a snap without a name, or with a line break in it");
                }
                break;
        }
    }
    return 0;
}
