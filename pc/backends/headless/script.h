// The input script of the headless backend, one command per line:
//   key K [now | poll N]   type TEXT   mouse DX DY [B]   wait MS   snap FILE
// '#' starts a comment line; blank lines are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct ScriptCommand {
    enum class Kind { Key, Mouse, Wait, Snap };
    Kind kind = Kind::Key;
    int line = 0;
    // 0: delivered when the program is idle; N: at the N-th poll from the
    // moment the command is next in turn (1 = the next poll).
    int atPoll = 0;
    std::uint8_t character = 0;  // 0 for an extended key
    std::uint8_t scanCode = 0;
    std::int16_t dx = 0, dy = 0;
    std::uint8_t buttons = 0;
    std::uint64_t milliseconds = 0;
    std::string snapName;
};

// A key name of the script (a single character, Space, Enter, Esc, Backspace,
// Tab, Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del, F1 to F10,
// CtrlPrtSc, chr:HH, scan:HH); false when it is none.
bool parseKeyName(std::string_view name, std::uint8_t& character, std::uint8_t& scanCode);

// False with `error` = "FILE:LINE: what is wrong" for the first bad line.
bool parseScript(std::string_view text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                 std::string& error);

}  // namespace pc
