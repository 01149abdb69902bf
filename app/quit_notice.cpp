#include "app/quit_notice.h"

#include "core/beep_stamp.h"
#include "pc/pc.h"

namespace {
bool pending = false;
constexpr int kMessageMillis = 3000;
}  // namespace

void notePictureNotKept() { pending = true; }

void showPictureNotKept(int column, int row) {
    if (!pending) return;
    pending = false;
    beep();
    pc::console::gotoXY(column, row);
    pc::console::write(" File TEMP could not be written.");
    pc::console::clrEol();
    pc::delay(kMessageMillis);
    pc::console::gotoXY(column, row);
    pc::console::clrEol();
}
