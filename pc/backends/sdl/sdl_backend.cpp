// The SDL2 window backend. The emulated display is shown at 4:3 (or with
// square pixels, a setting kept for the next start) in a resizable window,
// sharply scaled and letterboxed; keys become the BIOS character stream, the
// captured mouse relative mickeys, the speaker a square wave. The window
// stays responsive while the program sleeps or waits: events are gathered and
// the text blinks in every wait.
#include "pc/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "host/png_writer.h"
#include "host/window_settings.h"
#include "pc/backends/sdl/key_map.h"
#include "pc/backends/sdl/quiet_stderr.h"
#include "pc/backends/sdl/scaling.h"
#include "pc/backends/sdl/square_wave.h"
#include "pc/event_queue.h"
#include "pc/frame_renderer.h"
#include "pc/host_clock.h"

namespace pc {
namespace {

using sdl::Rect;

constexpr int kIdlePollWaitMs = 4;                                // an idle poll yields the processor this long at most
constexpr int kLongestWaitSliceMs = 50;                           // waits look at the window at least this often
constexpr std::uint64_t kLongestSleepSliceMicros = 1000000 / 70;  // sleeps do so once per retrace
constexpr std::uint64_t kStatusMicros = 3000000;
constexpr const char* kReleaseHint = "Ctrl+Alt releases the mouse";

// SDL takes SIGINT and SIGTERM as a close of the window; a hang-up (the
// terminal that started the program goes away) is taken the same way, so the
// picture is kept as at any close instead of being lost with the process.
volatile std::sig_atomic_t hangUpReceived = 0;

extern "C" void onHangUp(int) { hangUpReceived = 1; }

void takeHangUpAsClose() {
    struct sigaction action {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

SDL_Rect toSdl(const Rect& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }

bool sameBlink(BlinkPhase a, BlinkPhase b) { return a.text == b.text && a.cursor == b.cursor; }

class SdlBackend final : public Backend {
public:
    SdlBackend(std::string title, SDL_Window* window, SDL_Renderer* renderer)
        : title_(std::move(title)),
          window_(window),
          renderer_(renderer),
          start_(std::chrono::steady_clock::now()),
          settingsPath_(host::windowSettingsPath()),
          settings_(host::readWindowSettings(settingsPath_)) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            // Smoothing in software costs more than a frame is worth: there the
            // frame is scaled to the box directly, nearest dot for dot.
            targetsSupported_ =
                (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
            maxTextureWidth_ = info.max_texture_width > 0 ? info.max_texture_width : 4096;
            maxTextureHeight_ = info.max_texture_height > 0 ? info.max_texture_height : 4096;
        }
        if (!speaker_.audible()) {
            std::fprintf(stderr, "%s: no sound device (%s): the beeps are silent\n", programName().c_str(),
                         speaker_.problem().c_str());
        }
        SDL_StopTextInput();  // keys are read as key presses; no input method windows
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }

    ~SdlBackend() override {
        dropTextures();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    SDL_Window* window() const { return window_; }

    void attach(const Adapter& adapter) override { adapter_ = &adapter; }

    void present(const Adapter& adapter) override {
        adapter_ = &adapter;
        show();
    }

    InputEvent nextEvent(InputNeed need) override {
        pumpEvents();
        refresh();
        if (events_.empty() && need == InputNeed::IdlePoll) {
            // Nothing is happening: give the processor away until an event comes or briefly.
            SDL_WaitEventTimeout(nullptr, kIdlePollWaitMs);
            pumpEvents();
            refresh();
        }
        while (events_.empty() && need == InputNeed::Waiting) {
            SDL_WaitEventTimeout(nullptr, waitSliceMs(std::uint64_t{kLongestWaitSliceMs} * 1000));
            pumpEvents();
            refresh();
        }
        if (events_.empty()) return {};
        const InputEvent event = events_.front();
        events_.pop_front();
        return event;
    }

    std::uint64_t monotonicMicros() override {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    }

    WallTime localTime() override { return hostLocalTime(); }

    // The thread sleeps until the deadline (a retrace, the end of a tone or a
    // delay) in one piece, or in slices of at most a retrace period when it is
    // far off, so that the window is redrawn and its events gathered on time.
    // Sleeping to an absolute time keeps the retraces' pace without waking early.
    void sleepMicros(std::uint64_t micros) override {
        const std::uint64_t deadline = monotonicMicros() + micros;
        for (;;) {
            pumpEvents();
            refresh();
            const std::uint64_t now = monotonicMicros();
            if (now >= deadline) return;
            const std::uint64_t wake = std::min(deadline, now + waitSliceMicros(kLongestSleepSliceMicros));
            std::this_thread::sleep_until(start_ + std::chrono::microseconds(wake));
        }
    }

    void tone(int hertz, int milliseconds) override {
        speaker_.start(hertz, milliseconds);
        if (milliseconds > 0) sleepMicros(static_cast<std::uint64_t>(milliseconds) * 1000);
    }

private:
    // ---- input ----

    void pumpEvents() {
        if (hangUpReceived != 0) queueQuit();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT: queueQuit(); break;
                case SDL_KEYDOWN: takeKey(event.key); break;
                case SDL_MOUSEMOTION: takeMotion(event.motion); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: takeButton(event.button); break;
                case SDL_WINDOWEVENT: takeWindowEvent(event.window); break;
                case SDL_RENDER_TARGETS_RESET: needsDraw_ = true; break;
                case SDL_RENDER_DEVICE_RESET: dropTextures(); break;
                default: break;
            }
        }
    }

    void queueQuit() {
        if (quitQueued_) return;
        quitQueued_ = true;
        InputEvent event;
        event.kind = InputEvent::Kind::Quit;
        events_.push_back(event);
    }

    void takeKey(const SDL_KeyboardEvent& key) {
        if (takeHotKey(key)) return;
        queueBiosKey(events_, sdl::mapKey(key.keysym), key.repeat != 0);
    }

    // The backend's own keys; true when the key was one of them (it never reaches the program).
    bool takeHotKey(const SDL_KeyboardEvent& key) {
        const SDL_Scancode sc = key.keysym.scancode;
        const Uint16 mod = key.keysym.mod;
        const bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0;
        if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && alt && !ctrl) {
            if (key.repeat == 0) toggleFullscreen();
            return true;
        }
        if (sc == SDL_SCANCODE_F11) {
            if (key.repeat == 0 && !alt && !ctrl && !shift) toggleFullscreen();
            return true;
        }
        // The program reads no F10; alone it is the window's, with Shift, Ctrl
        // or Alt it still reaches the program as the BIOS gives it.
        if (sc == SDL_SCANCODE_F10 && !alt && !ctrl && !shift) {
            if (key.repeat == 0) toggleSquarePixels();
            return true;
        }
        if (sc == SDL_SCANCODE_F12) {
            if (key.repeat == 0) takeScreenshot();
            return true;
        }
        const bool ctrlKey = sc == SDL_SCANCODE_LCTRL || sc == SDL_SCANCODE_RCTRL;
        const bool altKey = sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT;
        if ((ctrlKey && alt) || (altKey && ctrl)) {
            setCaptured(false);
            return true;
        }
        return false;
    }

    void takeMotion(const SDL_MouseMotionEvent& motion) {
        if (!captured_) return;
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        const Rect shown = shownBox(windowWidth, windowHeight);
        const int dx = mickeysX_.take(motion.xrel, frameWidth(), shown.width);
        const int dy = mickeysY_.take(motion.yrel, frameHeight(), shown.height);
        if (dx != 0 || dy != 0) queueMouse(dx, dy);
    }

    void takeButton(const SDL_MouseButtonEvent& button) {
        const std::uint8_t bit = button.button == SDL_BUTTON_LEFT ? 1 : button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        if (bit == 0) return;
        if (!captured_) {
            // The click that captures the mouse is the window's, not the program's.
            if (button.type == SDL_MOUSEBUTTONDOWN) setCaptured(true);
            return;
        }
        const std::uint8_t buttons =
            button.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : static_cast<std::uint8_t>(buttons_ & ~bit);
        if (buttons == buttons_) return;
        buttons_ = buttons;
        queueMouse(0, 0);
    }

    void queueMouse(int dx, int dy) { queueMouseMotion(events_, dx, dy, buttons_); }

    void takeWindowEvent(const SDL_WindowEvent& window) {
        switch (window.event) {
            case SDL_WINDOWEVENT_CLOSE: queueQuit(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: setCaptured(false); break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: needsDraw_ = true; break;
            default: break;
        }
    }

    void setCaptured(bool captured) {
        if (captured == captured_) return;
        captured_ = captured;
        mickeysX_.reset();
        mickeysY_.reset();
        // Relative mode hides and confines the pointer; drivers without it still report motion.
        SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
        if (!captured && buttons_ != 0) {
            buttons_ = 0;
            queueMouse(0, 0);
        }
        updateTitle();
    }

    // ---- hot keys ----

    void toggleFullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        needsDraw_ = true;
    }

    void toggleSquarePixels() {
        settings_.squarePixels = !settings_.squarePixels;
        needsDraw_ = true;
        std::string error;
        const std::string shape = settings_.squarePixels ? "square pixels" : "4:3 monitor";
        if (host::writeWindowSettings(settingsPath_, settings_, error)) {
            showStatus(shape);
        } else {
            showStatus(shape + " (not kept: " + error + ")");
        }
    }

    void takeScreenshot() {
        if (adapter_ == nullptr) return;
        RgbImage image;
        renderFrame(*adapter_, BlinkPhase{}, image);
        const std::string name = screenshotName();
        if (host::writePng(name, image)) {
            showStatus("saved " + name);
        } else {
            showStatus("cannot write " + name);
        }
    }

    // "vorn32" for the window titled VORN32.
    std::string programName() const {
        std::string program;
        for (const char c : title_) program += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return program;
    }

    // "vorn32-YYYYMMDD-HHMMSS.png" in the current directory, numbered when taken twice in a second.
    std::string screenshotName() {
        const WallTime t = hostLocalTime();
        const std::string program = programName();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        const std::string base = program + stamp;
        std::string name = base + ".png";
        std::error_code ignored;
        for (int n = 2; std::filesystem::exists(name, ignored); ++n) name = base + "-" + std::to_string(n) + ".png";
        return name;
    }

    void showStatus(const std::string& text) {
        status_ = text;
        statusUntil_ = monotonicMicros() + kStatusMicros;
        updateTitle();
    }

    void updateTitle() {
        std::string title = title_;
        if (!status_.empty()) {
            title += " - " + status_;
        } else if (captured_) {
            title += std::string(" - ") + kReleaseHint;
        }
        SDL_SetWindowTitle(window_, title.c_str());
    }

    // ---- output ----

    int frameWidth() const { return frameWidth_ > 0 ? frameWidth_ : kMaxWidth; }
    int frameHeight() const { return frameHeight_ > 0 ? frameHeight_ : kMaxHeight; }

    // Where the frame appears in an output of this size.
    Rect shownBox(int outputWidth, int outputHeight) const {
        if (settings_.squarePixels) return sdl::letterbox(outputWidth, outputHeight, frameWidth(), frameHeight());
        return sdl::letterbox(outputWidth, outputHeight);
    }

    // The phase of blinking now, as far as the adapter's screen shows it.
    BlinkPhase currentBlink() { return shownBlink(*adapter_, blinkPhaseAt(monotonicMicros())); }

    // How long a wait may block: until the next blink when blinking shows, at most `longest`.
    std::uint64_t waitSliceMicros(std::uint64_t longestMicros) {
        std::uint64_t micros = longestMicros;
        const std::uint64_t now = monotonicMicros();
        if (adapter_ != nullptr && blinkMatters(*adapter_)) micros = std::min(micros, microsToNextBlink(now));
        if (!status_.empty()) micros = std::min(micros, statusUntil_ > now ? statusUntil_ - now : 0);
        return std::max<std::uint64_t>(1, micros);
    }
    int waitSliceMs(std::uint64_t longestMicros) {
        return static_cast<int>((waitSliceMicros(longestMicros) + 999) / 1000);
    }

    // Between presents by the program: blinking, an exposed window, an expired status.
    void refresh() {
        if (!status_.empty() && monotonicMicros() >= statusUntil_) {
            status_.clear();
            updateTitle();
        }
        if (adapter_ == nullptr) return;
        // New drawing waits for the program's next present; only blinking (and
        // a frame lost with the graphics device) shows on its own.
        const BlinkPhase blink = currentBlink();
        if (!uploaded_ || !sameBlink(blink, uploadedBlink_)) {
            show(blink);
        } else if (needsDraw_) {
            draw();
        }
    }

    void show() {
        if (adapter_ != nullptr) show(currentBlink());
    }

    // Uploads the frame when it changed since the last upload, then draws when anything changed.
    void show(BlinkPhase blink) {
        // A cursor moved without a change of the screen counts as a change too.
        const bool changed = !uploaded_ || adapter_->frameSerial != uploadedSerial_ ||
                             adapter_->cursorColumn != uploadedCursorColumn_ ||
                             adapter_->cursorRow != uploadedCursorRow_ || !sameBlink(blink, uploadedBlink_);
        if (changed && upload(blink)) needsDraw_ = true;
        if (needsDraw_) draw();
    }

    // The textures are made again, and the frame uploaded again, at the next show.
    void dropTextures() {
        if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
        if (frame_ != nullptr) SDL_DestroyTexture(frame_);
        prescaled_ = frame_ = nullptr;
        prescaledWidth_ = prescaledHeight_ = frameWidth_ = frameHeight_ = 0;
        shownPixels_.clear();
        uploaded_ = false;
        needsDraw_ = true;
    }

    bool upload(BlinkPhase blink) {
        int width = 0, height = 0;
        frameSize(*adapter_, width, height);
        if (width <= 0 || height <= 0) return false;
        if (frame_ == nullptr || width != frameWidth_ || height != frameHeight_) {
            if (frame_ != nullptr) SDL_DestroyTexture(frame_);
            frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
            shownPixels_.clear();  // the new texture holds nothing yet
            if (frame_ == nullptr) return false;
            SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
            frameWidth_ = width;
            frameHeight_ = height;
        }
        // A frame that looks as the last one did (a palette the mode does not
        // show, a colour set again to its value) costs no upload and no draw.
        const std::size_t count = static_cast<std::size_t>(width) * height;
        converted_.resize(count);
        renderFrameXrgb(*adapter_, blink, converted_.data(), width);
        const bool same = uploaded_ && shownPixels_ == converted_;
        if (!same) {
            if (SDL_UpdateTexture(frame_, nullptr, converted_.data(), width * 4) != 0) return false;
            shownPixels_.swap(converted_);
        }
        uploaded_ = true;
        uploadedSerial_ = adapter_->frameSerial;
        uploadedBlink_ = blink;
        uploadedCursorColumn_ = adapter_->cursorColumn;
        uploadedCursorRow_ = adapter_->cursorRow;
        return !same;
    }

    // The texture the frame is enlarged into by whole factors; nullptr when not needed or not possible.
    SDL_Texture* prescaledTexture(const Rect& target) {
        if (!targetsSupported_) return nullptr;
        sdl::Prescale factor = sdl::prescaleFor(frameWidth_, frameHeight_, target);
        factor.x = std::max(1, std::min(factor.x, maxTextureWidth_ / frameWidth_));
        factor.y = std::max(1, std::min(factor.y, maxTextureHeight_ / frameHeight_));
        const int width = frameWidth_ * factor.x, height = frameHeight_ * factor.y;
        // Whole factors that meet the target exactly need no smoothing step.
        if (width == target.width && height == target.height) return nullptr;
        if (prescaled_ == nullptr || width != prescaledWidth_ || height != prescaledHeight_) {
            if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
            prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
            if (prescaled_ == nullptr) {
                targetsSupported_ = false;
                return nullptr;
            }
            SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
            prescaledWidth_ = width;
            prescaledHeight_ = height;
        }
        return prescaled_;
    }

    void draw() {
        needsDraw_ = false;
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (frame_ != nullptr) {
            int outputWidth = 0, outputHeight = 0;
            SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
            const Rect box = shownBox(outputWidth, outputHeight);
            const SDL_Rect shown = toSdl(box);
            SDL_Texture* prescaled = prescaledTexture(box);
            if (prescaled != nullptr && SDL_SetRenderTarget(renderer_, prescaled) == 0) {
                SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
                SDL_SetRenderTarget(renderer_, nullptr);
                SDL_RenderCopy(renderer_, prescaled, nullptr, &shown);
            } else {
                SDL_SetRenderTarget(renderer_, nullptr);
                SDL_RenderCopy(renderer_, frame_, nullptr, &shown);
            }
        }
        SDL_RenderPresent(renderer_);
    }

    std::string title_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::chrono::steady_clock::time_point start_;
    sdl::SquareWave speaker_;  // silent without an audio device
    std::string settingsPath_;
    host::WindowSettings settings_;

    const Adapter* adapter_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // the emulated display at its own size
    int frameWidth_ = 0, frameHeight_ = 0;
    SDL_Texture* prescaled_ = nullptr;
    int prescaledWidth_ = 0, prescaledHeight_ = 0;
    bool targetsSupported_ = false;
    int maxTextureWidth_ = 4096, maxTextureHeight_ = 4096;
    bool uploaded_ = false;
    std::vector<std::uint32_t> converted_, shownPixels_;  // the frame converted now, and the one in frame_
    std::uint32_t uploadedSerial_ = 0;
    BlinkPhase uploadedBlink_;
    int uploadedCursorColumn_ = -1, uploadedCursorRow_ = -1;
    bool needsDraw_ = true;

    std::deque<InputEvent> events_;
    bool quitQueued_ = false;
    bool captured_ = false;
    std::uint8_t buttons_ = 0;
    sdl::MickeyCounter mickeysX_, mickeysY_;

    std::string status_;
    std::uint64_t statusUntil_ = 0;
};

// The window's first size: the largest of 640 x 480 times 2, 1.5 or 1 that fits the desktop well.
void initialWindowSize(int& width, int& height) {
    width = 960;
    height = 720;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) return;
    for (const int scaledHeight : {960, 720, 480}) {
        if (scaledHeight * 4 / 3 <= desktop.w * 9 / 10 && scaledHeight <= desktop.h * 85 / 100) {
            width = scaledHeight * 4 / 3;
            height = scaledHeight;
            return;
        }
    }
    width = 640;
    height = 480;
}

// SDL falls back on drivers that show nothing when no desktop is reachable;
// they count as a display only when asked for by name (SDL_VIDEODRIVER).
bool displayIsReal() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested != nullptr && std::string(requested).find(name) != std::string::npos;
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(const std::string& title, std::string& error) {
    // Keep the desktop's compositor running while the window is open.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Looking for a display, the Wayland and OpenGL libraries may complain
    // (a missing XDG_RUNTIME_DIR, a driver they cannot load); what counts is
    // reported below, by the program.
    std::optional<sdl::QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display is available (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (!displayIsReal()) {
        error = "no display is available (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The process may end from inside the program (a closed window ends it
    // after the shutdown); SDL's own connections are closed then too.
    static const bool quitAtExit = std::atexit(SDL_Quit) == 0;
    (void)quitAtExit;
    int width = 0, height = 0;
    initialWindowSize(width, height);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        error = std::string("the window cannot be opened (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 320, 240);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        error = std::string("the window cannot be drawn in (") + SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    quiet.reset();
    takeHangUpAsClose();
    return std::make_unique<SdlBackend>(title, window, renderer);
}

SDL_Window* sdlWindowOf(Backend& backend) {
    auto* sdlBackend = dynamic_cast<SdlBackend*>(&backend);
    return sdlBackend != nullptr ? sdlBackend->window() : nullptr;
}

}  // namespace pc
