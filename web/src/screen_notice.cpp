/*
 * Compares a snapshot of the program's display state with the last one sent, and calls the page's
 * script only when they differ.
 */
#include "web/src/screen_notice.h"

#include <emscripten.h>

#include "core/cursor_state.h"
#include "core/picture_state.h"
#include "core/screen_flow.h"
#include "pc/pc.h"

EM_JS(void, vornax_js_screen_changed, (int screen, int textMode, int cursorShown, int lineEntry, int pictureValid), {
    Module.vornaxPage.screenChanged({
        screen : screen,
        textMode : textMode != 0,
        cursorShown : cursorShown != 0,
        lineEntry : lineEntry != 0,
        pictureValid : pictureValid != 0
    });
});

namespace web {
namespace {
// The flags are only ever set to 0 or 1, so -1 makes the first snapshot differ and be sent.
struct Shown {
    int screen = -1, textMode = -1, cursorShown = -1, lineEntry = -1, pictureValid = -1;
    // Compares every member, so a field added here also triggers a notice.
    bool operator==(const Shown&) const = default;
};
Shown told;
}  // namespace

void tellScreenChanges() {
    const Shown now{screenState, pc::adapter().colors == pc::ColorModel::Text ? 1 : 0, cursorShown ? 1 : 0,
                    pc::console::readingLine() ? 1 : 0, pictureValid ? 1 : 0};
    if (now == told) return;
    told = now;
    vornax_js_screen_changed(now.screen, now.textMode, now.cursorShown, now.lineEntry, now.pictureValid);
}

}  // namespace web
