// The page's keys (KeyboardEvent code, key and modifiers) as the keyboard
// BIOS delivers them: the same characters and scan codes as in the window.
#include "pc/backends/web/key_map.h"

#include <gtest/gtest.h>

namespace {

using pc::BiosKey;
using pc::web::KeyModifiers;

// One row of the table: the arguments for mapKey, then the result it must give. Rows are filled by
// position, so a change in the order of the fields has to be made in each row of kCases too.
struct Case {
    // Printed when a check fails, since the loop has no other way to tell which row it was on.
    const char* what;
    const char* code;
    const char* key;
    KeyModifiers modifiers;
    BiosKey::Kind kind;
    // A character code for C, a scan code for X. With N it is not compared.
    int value;
};

constexpr auto C = BiosKey::Kind::Character;
constexpr auto X = BiosKey::Kind::Extended;
constexpr auto N = BiosKey::Kind::None;
constexpr KeyModifiers kNone{};
// The flags are positional: Shift, Ctrl, Alt, CapsLock, NumLock. All are plain true or false, so a
// swapped pair would still compile and test the wrong modifier.
constexpr KeyModifiers kShift{true, false, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false, false};
constexpr KeyModifiers kAlt{false, false, true, false, false};
constexpr KeyModifiers kCaps{false, false, false, true, false};
constexpr KeyModifiers kNum{false, false, false, false, true};

// Several rows share a code and differ in key or modifiers, to pin down which one decides. KeyY
// with key "z" must give 'z', so the layout's letter wins over the position; when the key is no
// Latin letter, the position gives 'y'. Ctrl turns a letter into its place in the alphabet, C into
// 3, but Ctrl P must give 0x72 and not 16. Function keys count up from F1: 0x3B + 9 is 0x44 for
// F10.
const Case kCases[] = {
    {"letter", "KeyG", "g", kNone, C, 'g'},
    {"Shift letter", "KeyG", "G", kShift, C, 'G'},
    {"CapsLock letter", "KeyG", "G", kCaps, C, 'G'},
    {"Ctrl letter", "KeyC", "c", kCtrl, C, 3},
    {"Alt letter", "KeyQ", "q", kAlt, X, 0x10},
    {"letter of the desktop layout", "KeyY", "z", kNone, C, 'z'},
    {"letter position without a Latin letter", "KeyY", "\xd0\xbd", kNone, C, 'y'},
    {"digit", "Digit5", "5", kNone, C, '5'},
    {"Shift digit", "Digit5", "%", kShift, C, '%'},
    {"Alt digit", "Digit1", "1", kAlt, X, 0x78},
    {"Ctrl 2", "Digit2", "2", kCtrl, X, 0x03},
    {"punctuation", "Slash", "?", kShift, C, '?'},
    {"Enter", "Enter", "Enter", kNone, C, 13},
    {"keypad Enter", "NumpadEnter", "Enter", kNone, C, 13},
    {"Escape", "Escape", "Escape", kNone, C, 27},
    {"Backspace", "Backspace", "Backspace", kNone, C, 8},
    {"Shift Tab", "Tab", "Tab", kShift, X, 0x0F},
    {"F1", "F1", "F1", kNone, X, 0x3B},
    {"F10", "F10", "F10", kNone, X, 0x44},
    {"Shift F5", "F5", "F5", kShift, X, 0x58},
    {"Alt F10", "F10", "F10", kAlt, X, 0x71},
    {"F11 is the browser's", "F11", "F11", kNone, N, 0},
    {"Up", "ArrowUp", "ArrowUp", kNone, X, 0x48},
    {"PgDn", "PageDown", "PageDown", kNone, X, 0x51},
    {"Ctrl Left", "ArrowLeft", "ArrowLeft", kCtrl, X, 0x73},
    {"Shift Up gives the keypad digit", "ArrowUp", "ArrowUp", kShift, C, '8'},
    {"keypad with NumLock", "Numpad4", "4", kNum, C, '4'},
    {"keypad without NumLock", "Numpad4", "ArrowLeft", kNone, X, 0x4B},
    {"keypad 5 with NumLock", "Numpad5", "5", kNum, C, '5'},
    {"keypad 5 without NumLock", "Numpad5", "Clear", kNone, N, 0},
    {"keypad plus", "NumpadAdd", "+", kNone, C, '+'},
    {"Ctrl PrtSc", "PrintScreen", "PrintScreen", kCtrl, X, 0x72},
    {"Ctrl P is Ctrl PrtSc too", "KeyP", "p", kCtrl, X, 0x72},
    {"F9 prints, since the browser keeps Ctrl P", "F9", "F9", kNone, X, 0x72},
    {"Shift F9 stays Shift F9", "F9", "F9", kShift, X, 0x5C},
    {"a modifier alone", "ShiftLeft", "Shift", kShift, N, 0},
    {"an unknown key", "LaunchMail", "LaunchMail", kNone, N, 0},
    {"an empty code", "", "", kNone, N, 0},
};

TEST(WebKeyMap, GivesTheBiosCharacterOrScanCode) {
    for (const Case& c : kCases) {
        const BiosKey key = pc::web::mapKey(c.code, c.key, c.modifiers);
        // EXPECT, not ASSERT, so that one wrong row does not hide the results of the rows after
        // it.
        EXPECT_EQ(key.kind, c.kind) << c.what;
        if (c.kind != N) {
            EXPECT_EQ(key.value, c.value) << c.what;
        }
    }
}

}  // namespace
