// The window's keys as the keyboard BIOS delivers them: characters, and 0 with
// a scan code for extended keys, in the Shift, Ctrl, Alt and NumLock forms.
#ifdef VORNAX_HAVE_SDL
#include "pc/backends/sdl/key_map.h"

#include <gtest/gtest.h>

namespace {

using pc::BiosKey;

// One key press as SDL reports it, with the BIOS key it must become. The rows below fill the
// fields by position, so a change of their order has to be made in every row too.
struct Case {
    const char* what;
    // The key's physical place on the keyboard. It can disagree with sym: in the desktop layout
    // row the place is Y and sym is z, and the character expected is 'z', so letters must follow
    // sym.
    SDL_Scancode scancode;
    SDL_Keycode sym;
    // A mask of KMOD_ bits, which may be combined. Left and right Shift or Ctrl are separate bits,
    // and the rows use both sides.
    Uint16 mod;
    BiosKey::Kind kind;
    // The character for C and the scan code for X. For N it is a filler 0 that the test does not
    // compare.
    int value;
};

constexpr auto C = BiosKey::Kind::Character;
constexpr auto X = BiosKey::Kind::Extended;
constexpr auto N = BiosKey::Kind::None;

// Ctrl with a letter gives its place in the alphabet, so Ctrl C is 3, but Ctrl P is an exception
// and gives extended 72h like Ctrl PrtSc. Function keys count up from the first of their group: F1
// is 3Bh, so F10 is 3Bh + 9 = 44h. CapsLock and Shift cancel out on a letter, while on the keypad
// Shift and NumLock do not: either one or both give the digit.
const Case kCases[] = {
    {"letter", SDL_SCANCODE_G, SDLK_g, KMOD_NONE, C, 'g'},
    {"Shift letter", SDL_SCANCODE_G, SDLK_g, KMOD_LSHIFT, C, 'G'},
    {"CapsLock letter", SDL_SCANCODE_G, SDLK_g, KMOD_CAPS, C, 'G'},
    {"CapsLock Shift letter", SDL_SCANCODE_G, SDLK_g, KMOD_CAPS | KMOD_RSHIFT, C, 'g'},
    {"Ctrl letter", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, C, 3},
    {"Alt letter", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, X, 0x10},
    {"letter of the desktop layout", SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, C, 'z'},
    {"digit", SDL_SCANCODE_5, SDLK_5, KMOD_NONE, C, '5'},
    {"Shift digit", SDL_SCANCODE_5, SDLK_5, KMOD_LSHIFT, C, '%'},
    {"Alt digit", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, X, 0x78},
    {"Ctrl 2", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, X, 0x03},
    {"Ctrl 6", SDL_SCANCODE_6, SDLK_6, KMOD_LCTRL, C, 0x1E},
    {"punctuation", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT, C, '?'},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, C, 13},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, C, 13},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, C, 27},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, C, 8},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, C, 9},
    {"Shift Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, X, 0x0F},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, X, 0x3B},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, X, 0x44},
    {"Shift F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_LSHIFT, X, 0x58},
    {"Ctrl F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL, X, 0x5E},
    {"Alt F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, X, 0x71},
    {"F11 is no BIOS key", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, N, 0},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, X, 0x47},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, X, 0x48},
    {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, X, 0x49},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, X, 0x4B},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, X, 0x4D},
    {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, X, 0x4F},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, X, 0x50},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, X, 0x51},
    {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, X, 0x52},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, X, 0x53},
    {"Ctrl Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, X, 0x73},
    {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, X, 0x48},
    {"keypad 8 with NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, C, '8'},
    {"keypad 8 with Shift", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, C, '8'},
    {"keypad 5 with Shift", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_LSHIFT, C, '5'},
    {"keypad 3 with Shift and NumLock", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NUM | KMOD_LSHIFT, C, '3'},
    {"keypad 5 alone is no key", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, N, 0},
    {"Shift Up, for keyboards without a keypad", SDL_SCANCODE_UP, SDLK_UP, KMOD_RSHIFT, C, '8'},
    {"Shift PgDn, for keyboards without a keypad", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LSHIFT, C, '3'},
    {"Ctrl PrtSc", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LCTRL, X, 0x72},
    {"Ctrl P, the second Ctrl PrtSc", SDL_SCANCODE_P, SDLK_p, KMOD_RCTRL, X, 0x72},
    {"PrtSc alone belongs to the desktop", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, N, 0},
    {"a modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, N, 0},
};

TEST(KeyMap, KeysGiveTheBiosCharactersAndScanCodes) {
    for (const Case& c : kCases) {
        // The braces zero the fields that are not set below, so mapKey never sees indeterminate
        // values.
        SDL_Keysym key{};
        key.scancode = c.scancode;
        key.sym = c.sym;
        key.mod = c.mod;
        const BiosKey bios = pc::sdl::mapKey(key);
        // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row, each by
        // its label.
        EXPECT_EQ(bios.kind, c.kind) << c.what;
        // Without a key only the kind counts, so mapKey may leave any value there.
        if (c.kind != N) {
            EXPECT_EQ(bios.value, c.value) << c.what;
        }
    }
}

}  // namespace
#endif
