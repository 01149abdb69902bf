// The VIEW screen: shows the picture, runs the frame cursor and dispatches the
// picture commands. It polls keyboard and mouse without pause.
#include "app/view_screen.h"

#include <cmath>

#include "app/color_commands.h"
#include "app/cursor.h"
#include "app/generation.h"
#include "app/help_screen.h"
#include "core/beep_stamp.h"
#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/scan_codes.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "core/start_settings.h"
#include "display/palette.h"
#include "display/video_modes.h"
#include "pc/pc.h"
#include "pc/text_format.h"
#include "print/halftone.h"

namespace {

constexpr int kFastStep = 8;  // the digit keys: Shift with a cursor key

bool generating = false;
void (*pictureCompletedHook)() = nullptr;

// A quit that unwinds out of generatePicture leaves `generating` set on
// purpose: the shutdown then knows the picture is incomplete.
void generateCurrentFrame() {
    generating = true;
    generatePicture();
    generating = false;
    if (pictureValid && pictureCompletedHook != nullptr) pictureCompletedHook();
}

void addTo(std::int16_t& value, int delta) { value = static_cast<std::int16_t>(value + delta); }

void centerCursor() {
    cursorX = midX;
    cursorY = midY;
    cursorHalfHeight = kStartCursorHalfHeight;
}

constexpr bool kAlways = false;     // the key works with the cursor hidden too
constexpr bool kCursorOnly = true;  // the key works only while the cursor is shown
constexpr bool kCharacter = false;  // a character key, matched upper case
constexpr bool kExtended = true;    // an extended key: 0, then its scan code

// Every key of the VIEW screen with its command, in the order of the help
// page, which shows the rows' help lines and nothing else. The digit keys are
// Shift with a cursor key: they move and size the cursor by kFastStep.
constexpr ViewKey kViewKeys[] = {
    {0, kCharacter, kAlways, nullptr, " Cursor Commands:"},
    {'C', kCharacter, kAlways, [] { cursorShown = !cursorShown; }, "           \"C\" : Toggles the cursor.", "cursor"},
    {'M', kCharacter, kAlways, [] { magnify(); }, "           \"M\" : Magnify the area inside the cursor.", "zoom in"},
    {'G', kCharacter, kAlways, generateCurrentFrame, "           \"G\" : ReGenerate the current screen.", "redraw"},
    {kScanLeft, kExtended, kCursorOnly, [] { addTo(cursorX, -1); },
     "           Arrows : Move the cursor (Shift key accelerates).", "move"},
    {kScanRight, kExtended, kCursorOnly, [] { addTo(cursorX, 1); }, nullptr, "move"},
    {kScanUp, kExtended, kCursorOnly, [] { addTo(cursorY, -1); }, nullptr, "move"},
    {kScanDown, kExtended, kCursorOnly, [] { addTo(cursorY, 1); }, nullptr, "move"},
    {'4', kCharacter, kCursorOnly, [] { addTo(cursorX, -kFastStep); }, nullptr},
    {'6', kCharacter, kCursorOnly, [] { addTo(cursorX, kFastStep); }, nullptr},
    {'8', kCharacter, kCursorOnly, [] { addTo(cursorY, -kFastStep); }, nullptr},
    {'2', kCharacter, kCursorOnly, [] { addTo(cursorY, kFastStep); }, nullptr},
    {'5', kCharacter, kCursorOnly, centerCursor, nullptr, "centre"},
    {kScanPgUp, kExtended, kCursorOnly, [] { addTo(cursorHalfHeight, 1); },
     "           PgUp, PgDn : Change cursor size (Shift key=faster).", "larger"},
    {kScanPgDn, kExtended, kCursorOnly, [] { addTo(cursorHalfHeight, -1); }, nullptr, "smaller"},
    {'9', kCharacter, kCursorOnly, [] { addTo(cursorHalfHeight, kFastStep); }, nullptr},
    {'3', kCharacter, kCursorOnly, [] { addTo(cursorHalfHeight, -kFastStep); }, nullptr},
    {0, kCharacter, kAlways, nullptr, "           Mouse movements also move the cursor."},
    {0, kCharacter, kAlways, nullptr, "           Pressing any mouse button and \"dragging\" changes size."},
    {0, kCharacter, kAlways, nullptr, " Color Selection Commands:"},
    {'R', kCharacter, kAlways, [] { randomColorSet(false); }, "             \"R\" : Generates a new random color set.",
     "random"},
    {'S', kCharacter, kAlways, [] { randomColorSet(true); },
     "             \"S\" : Generates a new random color set and sorts it.", "sorted"},
    {'O', kCharacter, kAlways, restoreColors, "             \"O\" : Restores the original color set.", "original"},
    {'A', kCharacter, kAlways, [] { rotatePalette(RotateDirection::Down); },
     "         \"A\"/\"B\" : Rotate the color palette (N/A on CGA).", "rotate"},
    {'B', kCharacter, kAlways, [] { rotatePalette(RotateDirection::Up); }, nullptr, "rotate back"},
    {'D', kCharacter, kAlways, showColorBars, nullptr, "colour bars"},
    {0, kCharacter, kAlways, nullptr, " Color Assignment Commands:"},
    {'E', kCharacter, kAlways, assignColorsStatistical,
     "           \"E\" : Assigns colors statistically with a random bias.", "statistical"},
    {'X', kCharacter, kAlways, assignColorsCyclic, "           \"X\" : Assigns colors randomly.", "cyclic"},
    {0, kCharacter, kAlways, nullptr, " Other Commands:"},
    {kScanCtrlPrtSc, kExtended, kAlways, printHalftone,
     "         Cntl+PrtSc : Halftone prints mandelbrot on HP LaserJet II.", "print"},
    {'I', kCharacter, kAlways, [] { screenState = kInfoScreen; }, "           \"I\" : Changes to the INFO screen.",
     "settings"},
    {'F', kCharacter, kAlways, [] { screenState = kFileScreen; }, "           \"F\" : Changes to the FILE screen.",
     "files"},
    {'Q', kCharacter, kAlways, [] { screenState = kQuit; }, "           \"Q\" : Exits to DOS (Quit).", "quit"},
    {kScanF1, kExtended, kAlways, [] { showHelp(viewKeys()); }, "        F1,\"H\" : Help screen."},
    {'H', kCharacter, kAlways, [] { showHelp(viewKeys()); }, nullptr, "help"},
    // Escape is taken by the generation driver; here it has no command and is ignored like every key not listed.
    {kCharEscape, kCharacter, kAlways, nullptr, "           ESC : Aborts generation and returns to INFO mode.", "stop"},
};

// A second row for a key would never run. Rows of a help line only have the
// character 0, which readKey never gives as a key of its own (or the key that
// another part of the program takes, Escape, without a command).
constexpr bool eachKeyOnce() {
    for (const ViewKey& a : kViewKeys)
        for (const ViewKey& b : kViewKeys)
            if (&a != &b && (a.key != 0 || a.extended) && a.key == b.key && a.extended == b.extended) return false;
    return true;
}
static_assert(eachKeyOnce(), "two rows of the VIEW screen's key table have the same key");

// Runs the command of `key`, if the table has one that works now.
void runKey(std::uint8_t key, bool extended) {
    for (const ViewKey& row : kViewKeys) {
        if (row.command != nullptr && row.key == key && row.extended == extended && (!row.cursorOnly || cursorShown)) {
            row.command();
            return;
        }
    }
}

void handleKey() {
    const pc::KeyPress key = pc::readKeyPress();
    lastKey = key.code;
    runKey(key.extended ? key.code : upperCase(key.code), key.extended);
}

// Mouse motion moves the cursor; with a button held it resizes the box.
void applyMouse(const MouseSample& sample) {
    if (sample.buttons == 0) {
        addTo(cursorX, sample.dx);
        addTo(cursorY, sample.dy);
    } else {
        addTo(cursorHalfHeight, sample.dx + sample.dy);
    }
}

// The polling loop, until a command names another screen.
void pollEvents() {
    for (;;) {
        MouseSample sample{0, 0, 0};
        if (cursorShown) sample = readMouse();
        const bool keyWaiting = pc::keyPressed();
        if (!keyWaiting && sample.dx + sample.dy == 0) continue;  // no event

        if (keyWaiting) {
            handleKey();  // this pass's mouse sample is dropped
        } else if (cursorShown) {
            applyMouse(sample);
        }
        updateCursor();
        // Without a complete picture every event leads to the INFO screen.
        if (!pictureValid) screenState = kInfoScreen;
        if (screenState != kViewScreen) break;
    }
}

}  // namespace

void runViewScreen() {
    setVideoMode(videoMode);
    colorBarsShown = false;
    bool refused = false;
    if (viewAction == kGenerateFrame) {
        generateCurrentFrame();
    } else if (viewAction == kMagnifyFrame) {
        refused = !magnify();
    }
    // A refused magnify leaves the held picture, shown as on any other entry.
    if ((viewAction != kGenerateFrame && viewAction != kMagnifyFrame) || (refused && pictureValid)) {
        restoreColors();  // the held picture with its saved colours
    }
    viewAction = kShowPicture;

    if (refused && !pictureValid) {
        screenState = kInfoScreen;  // nothing to show: back to where the frame is
    } else {
        pollEvents();
    }
    // The next screen sets a new video mode, so the box is not erased.
    cursorDrawn = false;
    cursorShown = false;
}

bool magnify() {
    computeCursorFrame();
    // A huge frame from a file can give a cursor frame that is not finite;
    // no picture could be made of it, so the current one stays.
    if (!std::isfinite(cursorCenterX) || !std::isfinite(cursorCenterY) || !std::isfinite(cursorLength)) {
        beep();
        return false;
    }
    centerX = cursorCenterX;
    centerY = cursorCenterY;
    frameLength = cursorLength;
    generateCurrentFrame();
    return true;
}

bool generationRunning() { return generating; }

std::span<const ViewKey> viewKeys() { return kViewKeys; }

void setPictureCompletedHook(void (*hook)()) { pictureCompletedHook = hook; }
