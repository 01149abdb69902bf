// The functions the page calls: its input handlers, its read-only status and
// its screenshot. None of them waits, so they may run while the program waits.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "app/view_screen.h"
#include "core/picture_state.h"
#include "core/screen_flow.h"
#include "pc/backends/web/web_backend.h"
#include "pc/frame_renderer.h"
#include "pc/pc.h"
#include "programs/launcher.h"
#include "web/src/print_capture.h"

EM_JS(void, vornax_js_closed, (int exitCode), { Module.vornaxPage.ended(exitCode); });
EM_JS(void, vornax_js_screenshot, (const std::uint8_t* rgba, int width, int height),
      { Module.vornaxPage.screenshotTaken(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });

extern "C" {

// modifiers: bit 0 Shift, 1 Ctrl, 2 Alt, 3 CapsLock, 4 NumLock. 1 when the
// key means something to the program (the page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int vornax_key(const char* code, const char* key, int modifiers, int repeat) {
    const pc::web::KeyModifiers m{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                                  (modifiers & 8) != 0, (modifiers & 16) != 0};
    const pc::BiosKey bios = pc::web::mapKey(code != nullptr ? code : "", key != nullptr ? key : "", m);
    pc::web::queueKey(bios, repeat != 0);
    return bios.kind == pc::BiosKey::Kind::None ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void vornax_motion(double dx, double dy, double shownWidth, double shownHeight) {
    pc::web::queueMotion(dx, dy, shownWidth, shownHeight);
}

EMSCRIPTEN_KEEPALIVE void vornax_buttons(int buttons) { pc::web::queueButtons(static_cast<std::uint8_t>(buttons)); }

// The screen shown: 0 the end, 1 VIEW, 2 INFO, 3 FILE.
EMSCRIPTEN_KEEPALIVE int vornax_status_screen() { return screenState; }
EMSCRIPTEN_KEEPALIVE int vornax_status_picture_valid() { return pictureValid ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int vornax_status_generating() { return generationRunning() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int vornax_status_mode() { return pc::adapter().biosMode; }
EMSCRIPTEN_KEEPALIVE int vornax_status_idle() { return pc::web::programIdle() ? 1 : 0; }

// Hands the display as it is now, blinking text shown, to the page as RGBA.
EMSCRIPTEN_KEEPALIVE void vornax_take_screenshot() {
    pc::RgbImage image;
    pc::renderFrame(pc::adapter(), pc::BlinkPhase{}, image);
    const std::size_t count = image.rgb.size() / 3;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        rgba[4 * i] = image.rgb[3 * i];
        rgba[4 * i + 1] = image.rgb[3 * i + 1];
        rgba[4 * i + 2] = image.rgb[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    if (count > 0) vornax_js_screenshot(rgba.data(), image.width, image.height);
}

// The tab is being closed while the program waits for the browser, which
// will not give it another turn: the launcher's shutdown of a closed window
// runs now (it keeps the picture), with every wait returning at once.
EMSCRIPTEN_KEEPALIVE void vornax_page_closing() {
    pc::web::stopWaiting();
    const int exitCode = shutDownEndedRun(pc::RunEnds{pc::RunEnds::Cause::HostQuit});
    web::takeFinishedPrint();
    vornax_js_closed(exitCode);
}

}  // extern "C"
