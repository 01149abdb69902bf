// The help screen: the VIEW screen's commands on one text page; any key
// returns to the picture.
#include "app/help_screen.h"

#include "core/screen_flow.h"
#include "core/settings.h"
#include "display/palette.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "pc/pc.h"

namespace {

constexpr const char* kHelpLines[] = {
    " Cursor Commands:",
    "           \"C\" : Toggles the cursor.",
    "           \"M\" : Magnify the area inside the cursor.",
    "           \"G\" : ReGenerate the current screen.",
    "           Arrows : Move the cursor (Shift key accelerates).",
    "           PgUp, PgDn : Change cursor size (Shift key=faster).",
    "           Mouse movements also move the cursor.",
    "           Pressing any mouse button and \"dragging\" changes size.",
    " Color Selection Commands:",
    "             \"R\" : Generates a new random color set.",
    "             \"S\" : Generates a new random color set and sorts it.",
    "             \"O\" : Restores the original color set.",
    "         \"A\"/\"B\" : Rotate the color palette (N/A on CGA).",
    " Color Assignment Commands:",
    "           \"E\" : Assigns colors statistically with a random bias.",
    "           \"X\" : Assigns colors randomly.",
    " Other Commands:",
    "         Cntl+PrtSc : Halftone prints mandelbrot on HP LaserJet II.",
    "           \"I\" : Changes to the INFO screen.",
    "           \"F\" : Changes to the FILE screen.",
    "           \"Q\" : Exits to DOS (Quit).",
    "        F1,\"H\" : Help screen.",
    "           ESC : Aborts generation and returns to INFO mode.",
};

}  // namespace

void showHelp() {
    setVideoMode(0);
    pc::console::clrScr();
    pc::console::gotoXY(1, 1);
    for (const char* line : kHelpLines) pc::console::writeLn(line);

    // Any key returns; an extended key is read whole so that its scan code
    // does not reach the VIEW screen as a command of its own.
    lastKey = pc::readKey();
    if (lastKey == 0) lastKey = pc::readKey();

    setVideoMode(videoMode);
    applyPalette();
    redrawPicture();
}
