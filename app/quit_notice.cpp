/*
 * Carries one flag from a failed save at a quit to the next screen that asks for it.
 */
#include "app/quit_notice.h"

#include "app/screen_chrome.h"
#include "core/beep_stamp.h"

namespace {
bool pending = false;
}  // namespace

void notePictureNotKept() { pending = true; }

void showPictureNotKept(int column, int row) {
    if (!pending) return;
    pending = false;
    beep();
    chrome::showTimedMessage(column, row, " File TEMP could not be written.");
}
