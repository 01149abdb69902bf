#include "pc/backends/sdl/key_map.h"

namespace pc::sdl {
namespace {

constexpr BiosKey none() { return {}; }
constexpr BiosKey character(int c) { return {BiosKey::Kind::Character, static_cast<std::uint8_t>(c)}; }
constexpr BiosKey extended(int scan) { return {BiosKey::Kind::Extended, static_cast<std::uint8_t>(scan)}; }

constexpr std::uint8_t kCtrlPrtSc = 0x72;

struct Modifiers {
    bool shift, ctrl, alt, capsLock, numLock;
};

Modifiers modifiersOf(std::uint16_t mod) {
    return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CAPS) != 0,
            (mod & KMOD_NUM) != 0};
}

// BIOS scan codes of the letters A to Z on the US keyboard.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

BiosKey letterKey(int index, Modifiers m) {
    if (m.alt) return extended(kLetterScan[index]);
    if (m.ctrl) return index == 'p' - 'a' ? extended(kCtrlPrtSc) : character(index + 1);
    return character((m.shift != m.capsLock ? 'A' : 'a') + index);
}

// The digit row and the punctuation keys, by position on the US keyboard.
struct PrintableKey {
    SDL_Scancode position;
    char normal, shifted;
    int ctrl;     // character with Ctrl, -1 none; 0 gives the pair 0, 03h as the BIOS does
    int altScan;  // scan code with Alt, 0 none
};
constexpr PrintableKey kPrintable[] = {
    {SDL_SCANCODE_1, '1', '!', -1, 0x78},          {SDL_SCANCODE_2, '2', '@', 0, 0x79},
    {SDL_SCANCODE_3, '3', '#', -1, 0x7A},          {SDL_SCANCODE_4, '4', '$', -1, 0x7B},
    {SDL_SCANCODE_5, '5', '%', -1, 0x7C},          {SDL_SCANCODE_6, '6', '^', 0x1E, 0x7D},
    {SDL_SCANCODE_7, '7', '&', -1, 0x7E},          {SDL_SCANCODE_8, '8', '*', -1, 0x7F},
    {SDL_SCANCODE_9, '9', '(', -1, 0x80},          {SDL_SCANCODE_0, '0', ')', -1, 0x81},
    {SDL_SCANCODE_MINUS, '-', '_', 0x1F, 0x82},    {SDL_SCANCODE_EQUALS, '=', '+', -1, 0x83},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{', 0x1B, 0}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}', 0x1D, 0},
    {SDL_SCANCODE_BACKSLASH, '\\', '|', 0x1C, 0},  {SDL_SCANCODE_NONUSBACKSLASH, '\\', '|', 0x1C, 0},
    {SDL_SCANCODE_SEMICOLON, ';', ':', -1, 0},     {SDL_SCANCODE_APOSTROPHE, '\'', '"', -1, 0},
    {SDL_SCANCODE_GRAVE, '`', '~', -1, 0},         {SDL_SCANCODE_COMMA, ',', '<', -1, 0},
    {SDL_SCANCODE_PERIOD, '.', '>', -1, 0},        {SDL_SCANCODE_SLASH, '/', '?', -1, 0},
    {SDL_SCANCODE_SPACE, ' ', ' ', ' ', 0},
};

BiosKey printableKey(const PrintableKey& k, Modifiers m) {
    if (m.alt) return k.position == SDL_SCANCODE_SPACE ? character(' ') : (k.altScan ? extended(k.altScan) : none());
    if (m.ctrl) return k.ctrl < 0 ? none() : (k.ctrl == 0 ? extended(0x03) : character(k.ctrl));
    return character(m.shift ? k.shifted : k.normal);
}

// The cursor keys, on the grey block or on the keypad without NumLock.
struct CursorKey {
    SDL_Scancode grey, keypad;
    int scan, ctrlScan;  // ctrlScan 0: nothing with Ctrl
    char digit;          // what the keypad key gives with NumLock or Shift
};
constexpr CursorKey kCursorKeys[] = {
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 0x47, 0x77, '7'},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 0x48, 0, '8'},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 0x49, 0x84, '9'},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 0x4B, 0x73, '4'},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 0x4D, 0x74, '6'},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 0x4F, 0x75, '1'},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 0x50, 0, '2'},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 0x51, 0x76, '3'},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 0x52, 0, '0'},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 0x53, 0, '.'},
};

BiosKey cursorKey(const CursorKey& k, bool onKeypad, Modifiers m) {
    if (m.alt) return none();
    if (m.ctrl) return k.ctrlScan ? extended(k.ctrlScan) : none();
    // Shift gives the digit whether NumLock is on or not, so that "Shift with a
    // cursor key" means the same on every keyboard.
    const bool digits = m.shift || (onKeypad && m.numLock);
    return digits ? character(k.digit) : extended(k.scan);
}

BiosKey functionKey(int n, Modifiers m) {  // n = 0 for F1 to 9 for F10
    if (m.alt) return extended(0x68 + n);
    if (m.ctrl) return extended(0x5E + n);
    if (m.shift) return extended(0x54 + n);
    return extended(0x3B + n);
}

}  // namespace

BiosKey mapKey(const SDL_Keysym& key) {
    const Modifiers m = modifiersOf(key.mod);
    const SDL_Scancode sc = key.scancode;

    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return letterKey(key.sym - SDLK_a, m);
    // Letter positions whose desktop layout gives no Latin letter keep the US letter.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return letterKey(sc - SDL_SCANCODE_A, m);
    for (const PrintableKey& k : kPrintable)
        if (k.position == sc) return printableKey(k, m);
    for (const CursorKey& k : kCursorKeys) {
        if (k.grey == sc) return cursorKey(k, false, m);
        if (k.keypad == sc) return cursorKey(k, true, m);
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return functionKey(sc - SDL_SCANCODE_F1, m);

    switch (sc) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return m.alt ? none() : character(m.ctrl ? 10 : 13);
        case SDL_SCANCODE_ESCAPE: return m.alt ? none() : character(27);
        case SDL_SCANCODE_BACKSPACE: return m.alt ? none() : character(m.ctrl ? 127 : 8);
        case SDL_SCANCODE_TAB:
            if (m.alt || m.ctrl) return none();
            return m.shift ? extended(0x0F) : character(9);
        case SDL_SCANCODE_PRINTSCREEN: return m.ctrl ? extended(kCtrlPrtSc) : none();
        case SDL_SCANCODE_KP_5: return (m.numLock || m.shift) && !m.ctrl && !m.alt ? character('5') : none();
        case SDL_SCANCODE_KP_DIVIDE: return m.alt || m.ctrl ? none() : character('/');
        case SDL_SCANCODE_KP_MULTIPLY: return m.alt || m.ctrl ? none() : character('*');
        case SDL_SCANCODE_KP_MINUS: return m.alt || m.ctrl ? none() : character('-');
        case SDL_SCANCODE_KP_PLUS: return m.alt || m.ctrl ? none() : character('+');
        default: return none();
    }
}

}  // namespace pc::sdl
