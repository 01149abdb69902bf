// The help screen: the help lines of the VIEW screen's key table on one text
// page; any key returns to the picture.
#include "app/help_screen.h"

#include "core/screen_flow.h"
#include "core/settings.h"
#include "display/palette.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "pc/pc.h"

void showHelp(std::span<const ViewKey> keys) {
    setVideoMode(0);
    pc::console::clrScr();
    pc::console::gotoXY(1, 1);
    for (const ViewKey& row : keys)
        if (row.helpLine != nullptr) pc::console::writeLn(row.helpLine);

    // Any key returns; an extended key is read whole so that its scan code
    // does not reach the VIEW screen as a command of its own.
    lastKey = pc::readKeyPress().code;

    setVideoMode(videoMode);
    applyPalette();
    redrawPicture();
}
