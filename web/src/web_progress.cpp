/*
 * Reports a generation's progress to the page, throttled by the clock that start() resets before
 * the first rowBegins().
 */
#include "web/src/web_progress.h"

#include <emscripten.h>

EM_JS(void, vornax_js_progress, (int done, int rows, double elapsedMs),
      { Module.vornaxPage.progress(done, rows, elapsedMs); });
EM_JS(void, vornax_js_progress_end, (), { Module.vornaxPage.progressEnd(); });

namespace web {
namespace {
constexpr double kShowAfterMs = 2000;
constexpr double kShowEveryMs = 500;
}  // namespace

void GenerationProgress::start(int rows) {
    rows_ = rows;
    startedMs_ = emscripten_get_now();
    shownMs_ = startedMs_;
    shown_ = false;
}

void GenerationProgress::rowBegins(int r) {
    const double now = emscripten_get_now();
    // A first report at 2100 ms holds the next back until a row begins at 2600 ms or later.
    if (now - startedMs_ < kShowAfterMs || now - shownMs_ < kShowEveryMs) return;
    shownMs_ = now;
    shown_ = true;
    vornax_js_progress(r, rows_, now - startedMs_);
}

void GenerationProgress::end() {
    // Short generations that reported nothing send no end; a repeated end() is silent too.
    if (shown_) vornax_js_progress_end();
    shown_ = false;
}

}  // namespace web
