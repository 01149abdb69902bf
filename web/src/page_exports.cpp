// The functions the page calls: its input handlers, its read-only status and
// its screenshot. None of them waits, so they may run while the program waits.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/info_screen.h"
#include "app/screen_keys.h"
#include "app/startup.h"
#include "app/view_screen.h"
#include "core/cursor_state.h"
#include "core/picture_state.h"
#include "core/screen_flow.h"
#include "pc/backends/web/web_backend.h"
#include "pc/cp437.h"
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

// A key as the keyboard BIOS gives it: a character, or 0 and a scan code
// (the page's on-screen keys, which come from the screens' key tables).
EMSCRIPTEN_KEEPALIVE void vornax_bios_key(int character, int scanCode) {
    pc::BiosKey bios;
    bios.kind = character != 0 ? pc::BiosKey::Kind::Character : pc::BiosKey::Kind::Extended;
    bios.value = static_cast<std::uint8_t>(character != 0 ? character : scanCode);
    pc::web::queueKey(bios, false);
}

// Motion in mickeys (emulated pixels), for the page's placing of the cursor.
EMSCRIPTEN_KEEPALIVE void vornax_mickeys(int dx, int dy) { pc::web::queueMickeys(dx, dy); }

EMSCRIPTEN_KEEPALIVE void vornax_buttons(int buttons) { pc::web::queueButtons(static_cast<std::uint8_t>(buttons)); }

// The screen shown: 0 the end, 1 VIEW, 2 INFO, 3 FILE.
EMSCRIPTEN_KEEPALIVE int vornax_status_screen() { return screenState; }
EMSCRIPTEN_KEEPALIVE int vornax_status_picture_valid() { return pictureValid ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int vornax_status_generating() { return generationRunning() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int vornax_status_mode() { return pc::adapter().biosMode; }
EMSCRIPTEN_KEEPALIVE int vornax_status_idle() { return pc::web::programIdle() ? 1 : 0; }

// The frame cursor: shown, x, y and half-height, in the picture's pixels.
EMSCRIPTEN_KEEPALIVE const std::int32_t* vornax_status_cursor() {
    static std::int32_t cursor[4];
    cursor[0] = cursorShown ? 1 : 0;
    cursor[1] = cursorX;
    cursor[2] = cursorY;
    cursor[3] = cursorHalfHeight;
    return cursor;
}

// Whether the key would end the program without keeping the held picture
// (X on the INFO screen, not while a line is typed there): the page asks first.
EMSCRIPTEN_KEEPALIVE int vornax_key_drops_picture(int character) {
    const auto c = static_cast<std::uint8_t>(character);
    const bool drops = screenState == kInfoScreen && !pc::console::readingLine() && pictureValid && infoKeyQuits(c) &&
                       !quitKeepsPicture(c);
    return drops ? 1 : 0;
}

namespace {
void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
void appendKeys(std::string& out, const char* name, const std::vector<ScreenKey>& keys) {
    appendJsonString(out, name);
    out += ":[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ScreenKey& key = keys[i];
        if (i > 0) out += ',';
        out += "{\"name\":";
        appendJsonString(out, keyName(key));
        out += ",\"character\":" + std::to_string(key.extended ? 0 : key.key);
        out += ",\"scan\":" + std::to_string(key.extended ? key.key : 0);
        out += ",\"label\":";
        if (key.label != nullptr)
            appendJsonString(out, key.label);
        else
            out += "null";
        out += '}';
    }
    out += ']';
}
}  // namespace

// Every screen's keys from its key table, and the keys of a line being typed,
// as JSON: {"info": [{"name", "character", "scan", "label"}...], "view", "file", "line"}.
EMSCRIPTEN_KEEPALIVE const char* vornax_key_tables() {
    static std::string json;
    json = "{";
    appendKeys(json, "info", screenKeys(kInfoScreen));
    json += ',';
    appendKeys(json, "view", screenKeys(kViewScreen));
    json += ',';
    appendKeys(json, "file", screenKeys(kFileScreen));
    json += ',';
    appendKeys(json, "line", lineEntryKeys());
    json += '}';
    return json.c_str();
}

// The text screen's rows as UTF-8, one line each, and its attributes, one
// byte per cell: the page shows them as its own text where the display is
// too small to read.
EMSCRIPTEN_KEEPALIVE const char* vornax_text_rows() {
    static std::string rows;
    rows.clear();
    const pc::Adapter& adapter = pc::adapter();
    for (int r = 0; r < pc::kTextRows; ++r) {
        for (int c = 0; c < pc::kTextColumns; ++c) pc::appendCp437AsUtf8(rows, adapter.text[r][c].character);
        rows += '\n';
    }
    return rows.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vornax_text_attributes() {
    static std::uint8_t attributes[pc::kTextRows * pc::kTextColumns];
    const pc::Adapter& adapter = pc::adapter();
    for (int r = 0; r < pc::kTextRows; ++r)
        for (int c = 0; c < pc::kTextColumns; ++c) attributes[r * pc::kTextColumns + c] = adapter.text[r][c].attribute;
    return attributes;
}
// The text cursor: column + 256 * row, or -1 while it is hidden.
EMSCRIPTEN_KEEPALIVE int vornax_text_cursor() {
    const pc::Adapter& adapter = pc::adapter();
    return adapter.cursorHidden ? -1 : adapter.cursorColumn + 256 * adapter.cursorRow;
}
// Bumped on every change of the display.
EMSCRIPTEN_KEEPALIVE int vornax_frame_serial() { return static_cast<int>(pc::adapter().frameSerial); }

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
