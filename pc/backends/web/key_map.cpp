#include "pc/backends/web/key_map.h"

namespace pc::web {
namespace {

constexpr BiosKey none() { return {}; }
constexpr BiosKey character(int c) { return {BiosKey::Kind::Character, static_cast<std::uint8_t>(c)}; }
constexpr BiosKey extended(int scan) { return {BiosKey::Kind::Extended, static_cast<std::uint8_t>(scan)}; }

constexpr std::uint8_t kCtrlPrtSc = 0x72;

// BIOS scan codes of the letters A to Z on the US keyboard.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

BiosKey letterKey(int index, KeyModifiers m) {
    if (m.alt) return extended(kLetterScan[index]);
    if (m.ctrl) return index == 'p' - 'a' ? extended(kCtrlPrtSc) : character(index + 1);
    return character((m.shift != m.capsLock ? 'A' : 'a') + index);
}

// The digit row and the punctuation keys, by position on the US keyboard.
struct PrintableKey {
    std::string_view code;
    char normal, shifted;
    int ctrl;     // character with Ctrl, -1 none; 0 gives the pair 0, 03h as the BIOS does
    int altScan;  // scan code with Alt, 0 none
};
constexpr PrintableKey kPrintable[] = {
    {"Digit1", '1', '!', -1, 0x78},     {"Digit2", '2', '@', 0, 0x79},
    {"Digit3", '3', '#', -1, 0x7A},     {"Digit4", '4', '$', -1, 0x7B},
    {"Digit5", '5', '%', -1, 0x7C},     {"Digit6", '6', '^', 0x1E, 0x7D},
    {"Digit7", '7', '&', -1, 0x7E},     {"Digit8", '8', '*', -1, 0x7F},
    {"Digit9", '9', '(', -1, 0x80},     {"Digit0", '0', ')', -1, 0x81},
    {"Minus", '-', '_', 0x1F, 0x82},    {"Equal", '=', '+', -1, 0x83},
    {"BracketLeft", '[', '{', 0x1B, 0}, {"BracketRight", ']', '}', 0x1D, 0},
    {"Backslash", '\\', '|', 0x1C, 0},  {"IntlBackslash", '\\', '|', 0x1C, 0},
    {"Semicolon", ';', ':', -1, 0},     {"Quote", '\'', '"', -1, 0},
    {"Backquote", '`', '~', -1, 0},     {"Comma", ',', '<', -1, 0},
    {"Period", '.', '>', -1, 0},        {"Slash", '/', '?', -1, 0},
    {"Space", ' ', ' ', ' ', 0},
};

BiosKey printableKey(const PrintableKey& k, KeyModifiers m) {
    if (m.alt) return k.code == "Space" ? character(' ') : (k.altScan ? extended(k.altScan) : none());
    if (m.ctrl) return k.ctrl < 0 ? none() : (k.ctrl == 0 ? extended(0x03) : character(k.ctrl));
    return character(m.shift ? k.shifted : k.normal);
}

// The cursor keys, on the grey block or on the keypad without NumLock.
struct CursorKey {
    std::string_view grey, keypad;
    int scan, ctrlScan;  // ctrlScan 0: nothing with Ctrl
    char digit;          // what the keypad key gives with NumLock or Shift
};
constexpr CursorKey kCursorKeys[] = {
    {"Home", "Numpad7", 0x47, 0x77, '7'},       {"ArrowUp", "Numpad8", 0x48, 0, '8'},
    {"PageUp", "Numpad9", 0x49, 0x84, '9'},     {"ArrowLeft", "Numpad4", 0x4B, 0x73, '4'},
    {"ArrowRight", "Numpad6", 0x4D, 0x74, '6'}, {"End", "Numpad1", 0x4F, 0x75, '1'},
    {"ArrowDown", "Numpad2", 0x50, 0, '2'},     {"PageDown", "Numpad3", 0x51, 0x76, '3'},
    {"Insert", "Numpad0", 0x52, 0, '0'},        {"Delete", "NumpadDecimal", 0x53, 0, '.'},
};

BiosKey cursorKey(const CursorKey& k, bool onKeypad, KeyModifiers m) {
    if (m.alt) return none();
    if (m.ctrl) return k.ctrlScan ? extended(k.ctrlScan) : none();
    // Shift gives the digit whether NumLock is on or not, so that "Shift with a
    // cursor key" means the same on every keyboard.
    const bool digits = m.shift || (onKeypad && m.numLock);
    return digits ? character(k.digit) : extended(k.scan);
}

BiosKey functionKey(int n, KeyModifiers m) {  // n = 0 for F1 to 9 for F10
    if (m.alt) return extended(0x68 + n);
    if (m.ctrl) return extended(0x5E + n);
    if (m.shift) return extended(0x54 + n);
    return extended(0x3B + n);
}

// "KeyA" to "KeyZ": the letter's index, else -1.
int letterPosition(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A';
    return -1;
}

// "F1" to "F10": 0 to 9, else -1.
int functionNumber(std::string_view code) {
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return -1;
    int n = 0;
    for (const char c : code.substr(1)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 10 ? n - 1 : -1;
}

}  // namespace

BiosKey mapKey(std::string_view code, std::string_view key, KeyModifiers m) {
    // The layout's letter on this key, when it has one; otherwise the US letter of the position.
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
        return letterKey((key[0] | 0x20) - 'a', m);
    }
    if (const int index = letterPosition(code); index >= 0) return letterKey(index, m);
    for (const PrintableKey& k : kPrintable)
        if (k.code == code) return printableKey(k, m);
    for (const CursorKey& k : kCursorKeys) {
        if (k.grey == code) return cursorKey(k, false, m);
        if (k.keypad == code) return cursorKey(k, true, m);
    }
    if (code == "F9" && !m.alt && !m.ctrl && !m.shift) return extended(kCtrlPrtSc);
    if (const int n = functionNumber(code); n >= 0) return functionKey(n, m);

    if (code == "Enter" || code == "NumpadEnter") return m.alt ? none() : character(m.ctrl ? 10 : 13);
    if (code == "Escape") return m.alt ? none() : character(27);
    if (code == "Backspace") return m.alt ? none() : character(m.ctrl ? 127 : 8);
    if (code == "Tab") {
        if (m.alt || m.ctrl) return none();
        return m.shift ? extended(0x0F) : character(9);
    }
    if (code == "PrintScreen") return m.ctrl ? extended(kCtrlPrtSc) : none();
    if (code == "Numpad5") return (m.numLock || m.shift) && !m.ctrl && !m.alt ? character('5') : none();
    const bool plain = !m.alt && !m.ctrl;
    if (code == "NumpadDivide") return plain ? character('/') : none();
    if (code == "NumpadMultiply") return plain ? character('*') : none();
    if (code == "NumpadSubtract") return plain ? character('-') : none();
    if (code == "NumpadAdd") return plain ? character('+') : none();
    return none();
}

}  // namespace pc::web
