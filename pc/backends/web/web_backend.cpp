/*
 * Converts the emulator's frames to RGBA for the page and passes the page's input to the program.
 * The functions the page calls append to the queue in the shared `input`, and nextEvent takes from
 * its front. They run only while the program is suspended in one of the asynchronous calls, which
 * is why nothing is locked. Each return from such a call stamps lastYieldMs, from which yieldIfDue
 * tells whether the browser is due a turn.
 */
#include "pc/backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "pc/event_queue.h"
#include "pc/frame_renderer.h"
#include "pc/host_clock.h"

// The page's side (web/vornax_page.js provides Module.vornaxPage).
EM_JS(void, vornax_js_present, (const std::uint8_t* rgba, int width, int height),
      { Module.vornaxPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, vornax_js_tone, (int hertz, int milliseconds), { Module.vornaxPage.tone(hertz, milliseconds); });
// Returns after `milliseconds`, or earlier when the page hands in input.
EM_ASYNC_JS(void, vornax_js_wait, (int milliseconds), { await Module.vornaxPage.wait(milliseconds); });
// Returns after `milliseconds` whatever happens.
EM_ASYNC_JS(void, vornax_js_sleep, (int milliseconds), { await Module.vornaxPage.sleep(milliseconds); });
// One turn of the browser's event loop: input, drawing, the page's buttons.
EM_ASYNC_JS(void, vornax_js_yield, (), { await Module.vornaxPage.yieldTurn(); });

namespace pc::web {
namespace {

constexpr double kYieldEveryMs = 30;
constexpr int kIdlePollWaitMs = 4;
constexpr int kLongestWaitMs = 50;

// Page pixels of motion into mickeys (one per emulated pixel), keeping the fractions.
class MickeyCounter {
public:
    // The fraction left over is carried to the next call, so slow motion is not lost: motion 3 on
    // a 320-pixel frame shown 640 wide makes 1.5, returns 1 and keeps 0.5, and the next 3 returns
    // 2. Motion that is not finite is dropped, as it would spoil the remainder for good.
    int take(double motion, int frameSpan, double shownSpan) {
        if (shownSpan <= 0 || !std::isfinite(motion)) return 0;
        remainder_ += motion * frameSpan / shownSpan;
        const double whole = std::trunc(std::clamp(remainder_, -32768.0, 32767.0));
        remainder_ -= whole;
        return static_cast<int>(whole);
    }

private:
    double remainder_ = 0;
};

// Input handed in by the page, waiting for the program.
struct PageInput {
    std::deque<InputEvent> events;
    std::uint8_t buttons = 0;
    bool quitQueued = false;
    bool stopped = false;
    MickeyCounter mickeysX, mickeysY;
    int frameWidth = kMaxWidth, frameHeight = kMaxHeight;
    double lastYieldMs = 0;
    void (*idleHook)() = nullptr;
    bool idle = false;  // the program's last wait for the browser was an idle one
};
PageInput input;

void queueMouse(int dx, int dy) { queueMouseMotion(input.events, dx, dy, input.buttons); }

bool sameBlink(BlinkPhase a, BlinkPhase b) { return a.text == b.text && a.cursor == b.cursor; }

// Rounds up, so 1001 microseconds become 2 ms and a wait is not asked to end short of its moment;
// the cap keeps the result within int.
int toMs(std::uint64_t micros) { return static_cast<int>(std::min<std::uint64_t>((micros + 999) / 1000, 1u << 30)); }

class WebBackend final : public Backend {
public:
    void attach(const Adapter& adapter) override { adapter_ = &adapter; }

    void present(const Adapter& adapter) override {
        adapter_ = &adapter;
        show(currentBlink());
    }

    InputEvent nextEvent(InputNeed need) override {
        if (need != InputNeed::BusyPoll && input.idleHook != nullptr) input.idleHook();
        refresh();
        if (input.events.empty()) {
            if (need == InputNeed::BusyPoll) {
                yieldIfDue();
            } else if (need == InputNeed::IdlePoll) {
                wait(kIdlePollWaitMs);
            }
        }
        // Only a Waiting call stays here until input comes; each slice ends by the next blink so
        // that refresh can draw it. After stopWaiting the loop ends, and with an empty queue the
        // caller gets a default event.
        while (input.events.empty() && need == InputNeed::Waiting && !input.stopped) {
            wait(waitSliceMs());
            refresh();
        }
        if (input.events.empty()) return {};
        const InputEvent event = input.events.front();
        input.events.pop_front();
        return event;
    }

    std::uint64_t monotonicMicros() override { return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0); }

    WallTime localTime() override { return hostLocalTime(); }

    // Works toward a fixed deadline, so slices that return late do not add up, and input arriving
    // meanwhile stays queued without cutting the sleep short.
    void sleepMicros(std::uint64_t micros) override {
        const std::uint64_t deadline = monotonicMicros() + micros;
        while (!input.stopped) {
            const std::uint64_t now = monotonicMicros();
            if (now >= deadline) return;
            std::uint64_t slice = deadline - now;
            // One microsecond past the blink, so that refresh finds the new phase.
            if (adapter_ != nullptr && blinkMatters(*adapter_)) slice = std::min(slice, microsToNextBlink(now) + 1);
            input.idle = false;
            // A slice over 2000 microseconds is asked for 1 ms short and the loop sleeps the rest:
            // 10000 asks for 9 ms, then about 1 ms more. The minimum of 1 avoids sleeps of zero
            // length near the deadline.
            vornax_js_sleep(std::max(1, toMs(slice) - (slice > 2000 ? 1 : 0)));
            input.lastYieldMs = emscripten_get_now();
            refresh();
        }
    }

    void tone(int hertz, int milliseconds) override {
        if (input.stopped) return;
        vornax_js_tone(hertz, milliseconds);
        if (milliseconds > 0) sleepMicros(static_cast<std::uint64_t>(milliseconds) * 1000);
    }

private:
    // An idle wait: returns after `milliseconds` or at the page's next input.
    void wait(int milliseconds) {
        if (input.stopped) return;
        // Set before suspending, because the page can ask programIdle while the program is in this
        // wait.
        input.idle = true;
        vornax_js_wait(milliseconds);
        input.lastYieldMs = emscripten_get_now();
    }

    BlinkPhase currentBlink() { return shownBlink(*adapter_, blinkPhaseAt(monotonicMicros())); }

    // Until the next blink when blinking shows, at most the longest slice.
    int waitSliceMs() {
        std::uint64_t micros = std::uint64_t{kLongestWaitMs} * 1000;
        if (adapter_ != nullptr && blinkMatters(*adapter_)) {
            micros = std::min(micros, microsToNextBlink(monotonicMicros()));
        }
        return std::max(1, toMs(micros));
    }

    // Between presents by the program only blinking shows on its own.
    void refresh() {
        if (adapter_ == nullptr) return;
        const BlinkPhase blink = currentBlink();
        if (!drawn_ || !sameBlink(blink, drawnBlink_)) show(blink);
    }

    void show(BlinkPhase blink) {
        // A cursor moved without a change of the screen counts as a change too.
        const bool changed = !drawn_ || adapter_->frameSerial != drawnSerial_ ||
                             adapter_->cursorColumn != drawnCursorColumn_ || adapter_->cursorRow != drawnCursorRow_ ||
                             !sameBlink(blink, drawnBlink_);
        if (!changed) return;
        int width = 0, height = 0;
        frameSize(*adapter_, width, height);
        // Nothing is marked as drawn here, so the next call tries again.
        if (width <= 0 || height <= 0) return;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        xrgb_.resize(count);
        rgba_.resize(count * 4);
        renderFrameXrgb(*adapter_, blink, xrgb_.data(), width);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = xrgb_[i];
            // The pixel holds red in bits 16-23, green in 8-15 and blue in 0-7: 0xFF8000 becomes
            // 255, 128, 0, with alpha always opaque.
            rgba_[4 * i] = static_cast<std::uint8_t>(p >> 16);
            rgba_[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
            rgba_[4 * i + 2] = static_cast<std::uint8_t>(p);
            rgba_[4 * i + 3] = 255;
        }
        vornax_js_present(rgba_.data(), width, height);
        input.frameWidth = width;
        input.frameHeight = height;
        drawn_ = true;
        drawnSerial_ = adapter_->frameSerial;
        drawnBlink_ = blink;
        drawnCursorColumn_ = adapter_->cursorColumn;
        drawnCursorRow_ = adapter_->cursorRow;
    }

    const Adapter* adapter_ = nullptr;
    std::vector<std::uint32_t> xrgb_;
    std::vector<std::uint8_t> rgba_;
    bool drawn_ = false;
    std::uint32_t drawnSerial_ = 0;
    BlinkPhase drawnBlink_;
    int drawnCursorColumn_ = -1, drawnCursorRow_ = -1;
};

}  // namespace

std::unique_ptr<Backend> makeWebBackend() {
    input.lastYieldMs = emscripten_get_now();
    return std::make_unique<WebBackend>();
}

void queueKey(const BiosKey& key, bool repeat) {
    if (input.quitQueued) return;
    queueBiosKey(input.events, key, repeat);
}

void queueMotion(double dx, double dy, double shownWidth, double shownHeight) {
    if (input.quitQueued) return;
    // Both axes are taken before the test, so a motion too small to queue still adds to each
    // remainder.
    const int mx = input.mickeysX.take(dx, input.frameWidth, shownWidth);
    const int my = input.mickeysY.take(dy, input.frameHeight, shownHeight);
    if (mx != 0 || my != 0) queueMouse(mx, my);
}

void queueMickeys(int dx, int dy) {
    if (input.quitQueued || (dx == 0 && dy == 0)) return;
    queueMouse(dx, dy);
}

void queueButtons(std::uint8_t buttons) {
    buttons &= 3;
    if (input.quitQueued || buttons == input.buttons) return;
    // Stored first, because queueMouse reads the buttons from here; the zero motion then reports
    // the change alone.
    input.buttons = buttons;
    queueMouse(0, 0);
}

void queueQuit() {
    if (input.quitQueued) return;
    // Never cleared, so the queue functions add nothing after the Quit event; input queued earlier
    // is still delivered before it.
    input.quitQueued = true;
    InputEvent event;
    event.kind = InputEvent::Kind::Quit;
    input.events.push_back(event);
}

void setIdleHook(void (*hook)()) { input.idleHook = hook; }

// The idle flag stays set after a wait ends, so the empty queue is tested too: input just handed
// in means the program has work.
bool programIdle() { return input.idle && input.events.empty(); }

void yieldIfDue() {
    if (input.stopped || emscripten_get_now() - input.lastYieldMs < kYieldEveryMs) return;
    input.idle = false;
    vornax_js_yield();
    input.lastYieldMs = emscripten_get_now();
}

void stopWaiting() { input.stopped = true; }

}  // namespace pc::web
