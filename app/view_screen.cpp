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

// The second character of an extended key, with the cursor shown.
void handleExtendedKeyShown(std::uint8_t scanCode) {
    switch (scanCode) {
        case kScanLeft: addTo(cursorX, -1); break;
        case kScanRight: addTo(cursorX, 1); break;
        case kScanPgDn: addTo(cursorHalfHeight, -1); break;
        case kScanUp: addTo(cursorY, -1); break;
        case kScanDown: addTo(cursorY, 1); break;
        case kScanPgUp: addTo(cursorHalfHeight, 1); break;
        case kScanCtrlPrtSc: printHalftone(); break;
        case kScanF1: showHelp(); break;
        default: break;
    }
}

// The second character of an extended key, with the cursor hidden: only
// printing and help work.
void handleExtendedKeyHidden(std::uint8_t scanCode) {
    if (scanCode == kScanCtrlPrtSc) {
        printHalftone();
    } else if (scanCode == kScanF1) {
        showHelp();
    }
}

// The digit keys move and size the cursor by 8 pixels while it is shown.
void handleDigitKey(std::uint8_t key) {
    switch (key) {
        case '8': addTo(cursorY, -kFastStep); break;
        case '2': addTo(cursorY, kFastStep); break;
        case '9': addTo(cursorHalfHeight, kFastStep); break;
        case '4': addTo(cursorX, -kFastStep); break;
        case '6': addTo(cursorX, kFastStep); break;
        case '3': addTo(cursorHalfHeight, -kFastStep); break;
        case '5':
            cursorX = midX;
            cursorY = midY;
            cursorHalfHeight = kStartCursorHalfHeight;
            break;
        default: break;  // 0, 1 and 7 do nothing
    }
}

void handleKey() {
    lastKey = pc::readKey();
    switch (upperCase(lastKey)) {
        case 'Q': screenState = kQuit; break;
        case 'C': cursorShown = !cursorShown; break;
        case 'F': screenState = kFileScreen; break;
        case 'M': magnify(); break;
        case 'I': screenState = kInfoScreen; break;
        case 'S': randomColorSet(true); break;
        case 'G': generateCurrentFrame(); break;
        case 'R': randomColorSet(false); break;
        case 'H': showHelp(); break;
        case 'D': showColorBars(); break;
        case 'O': restoreColors(); break;
        case 'X': assignColorsCyclic(); break;
        case 'E': assignColorsStatistical(); break;
        case 'A': rotatePalette(RotateDirection::Down); break;
        case 'B': rotatePalette(RotateDirection::Up); break;
        case 0:
            lastKey = pc::readKey();
            if (cursorShown) {
                handleExtendedKeyShown(lastKey);
            } else {
                handleExtendedKeyHidden(lastKey);
            }
            break;
        default:
            if (cursorShown && lastKey >= '0' && lastKey <= '9') handleDigitKey(lastKey);
            break;  // everything else, Escape included, is ignored
    }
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

void setPictureCompletedHook(void (*hook)()) { pictureCompletedHook = hook; }
