// The SDL window backend on SDL's dummy video and audio drivers: what it
// shows for a text and a graphics frame, and what injected window events
// become for the program.
#ifdef VORNAX_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pc/backends/sdl/sdl_backend.h"
#include "pc/frame_renderer.h"

namespace {

std::string readSettings(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

using Rgb = std::array<int, 3>;

class SdlBackendTest : public ::testing::Test {
protected:
    std::unique_ptr<pc::Adapter> adapter = std::make_unique<pc::Adapter>();
    std::unique_ptr<pc::Backend> backend;
    SDL_Window* window = nullptr;

    std::string configHome;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // The window's settings come from a config directory of the test's
        // own, never from the user's.
        char name[] = "/tmp/vornax-config-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        configHome = name;
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        openBackend();
    }

    void TearDown() override {
        backend.reset();
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(configHome, ignored);
    }

    void openBackend() {
        backend.reset();
        std::string error;
        backend = pc::makeSdlBackend("VORN32", error);
        ASSERT_NE(backend, nullptr) << error;
        window = pc::sdlWindowOf(*backend);
        ASSERT_NE(window, nullptr);
        backend->attach(*adapter);
    }

    void resize(int width, int height) {
        SDL_SetWindowSize(window, width, height);
        drain();
    }
    // Lets the backend take the window's own events.
    void drain() {
        while (backend->nextEvent(pc::InputNeed::BusyPoll).kind != pc::InputEvent::Kind::None) {}
    }
    void showFrame() {
        ++adapter->frameSerial;
        backend->present(*adapter);
    }
    Rgb shownAt(int x, int y) {
        SDL_Renderer* renderer = SDL_GetRenderer(window);
        std::array<std::uint8_t, 3> rgb{};
        const SDL_Rect one{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB24, rgb.data(), 3), 0) << SDL_GetError();
        return {rgb[0], rgb[1], rgb[2]};
    }

    static void pushKey(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    static void pushButton(Uint8 button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    static void pushMotion(int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    }
    // The events the program receives, until none is left.
    std::vector<pc::InputEvent> received() {
        std::vector<pc::InputEvent> events;
        for (;;) {
            const pc::InputEvent event = backend->nextEvent(pc::InputNeed::BusyPoll);
            if (event.kind == pc::InputEvent::Kind::None) return events;
            events.push_back(event);
        }
    }
};

TEST_F(SdlBackendTest, TextAndGraphicsFramesFillTheCentred4To3BoxInTheirColours) {
    resize(800, 400);  // a wide window: the 533 x 400 box with bars left and right
    for (auto& row : adapter->text)
        for (pc::TextCell& cell : row) cell = {' ', 0x1E};  // yellow on blue
    adapter->text[12][40] = {0xDB, 0x1E};                   // a full block in the middle
    adapter->cursorHidden = true;
    showFrame();
    const Rgb black{0, 0, 0}, blue{0, 0, 170}, yellow{255, 255, 85};
    EXPECT_EQ(shownAt(132, 200), black);
    EXPECT_EQ(shownAt(134, 200), blue);
    EXPECT_EQ(shownAt(665, 200), blue);
    EXPECT_EQ(shownAt(667, 200), black);
    EXPECT_EQ(shownAt(400, 200), yellow);
    EXPECT_EQ(shownAt(400, 1), blue);

    // 640 x 350 fills the same box: the mode is stretched to 4:3, not kept square.
    resize(640, 600);  // a tall window: bars above and below the 640 x 480 box
    adapter->colors = pc::ColorModel::Palette16;
    adapter->width = 640;
    adapter->height = 350;
    for (int i = 0; i < 640 * 350; ++i) adapter->pixels[i] = 3;
    adapter->pixels[349 * 640 + 639] = 4;  // the bottom right pixel
    adapter->paletteRegisters[3] = 0x3A;   // light green
    adapter->paletteRegisters[4] = 0x04;   // red
    showFrame();
    const Rgb lightGreen{85, 255, 85}, red{170, 0, 0};
    EXPECT_EQ(shownAt(320, 59), black);
    EXPECT_EQ(shownAt(320, 61), lightGreen);
    EXPECT_EQ(shownAt(320, 538), lightGreen);
    EXPECT_EQ(shownAt(320, 540), black);
    EXPECT_EQ(shownAt(639, 539), red);

    // A 256-colour frame through the DAC, scaled by a whole factor (2) without smoothing.
    resize(640, 400);  // the box is 533 x 400 at x 53
    adapter->colors = pc::ColorModel::Dac256;
    adapter->width = 320;
    adapter->height = 200;
    for (int i = 0; i < 320 * 200; ++i) adapter->pixels[i] = static_cast<std::uint8_t>(i % 320 < 160 ? 7 : 8);
    adapter->dac[7][0] = 63, adapter->dac[7][1] = 21, adapter->dac[7][2] = 0;
    adapter->dac[8][0] = 0, adapter->dac[8][1] = 0, adapter->dac[8][2] = 42;
    showFrame();
    EXPECT_EQ(shownAt(100, 100), (Rgb{255, 85, 0}));
    EXPECT_EQ(shownAt(500, 300), (Rgb{0, 0, 170}));
}

TEST_F(SdlBackendTest, KeysBecomeBiosCharactersAndScanCodesAndHotKeysStayInTheBackend) {
    struct Expected {
        std::uint8_t character, scanCode;
    };
    pushKey(SDL_SCANCODE_A, SDLK_a, KMOD_NONE);
    pushKey(SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT);
    pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);  // fullscreen: nothing for the program
    pushKey(SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    pushKey(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE);
    pushKey(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM);
    pushKey(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE);  // fullscreen again
    pushKey(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LCTRL);
    pushKey(SDL_SCANCODE_P, SDLK_p, KMOD_RCTRL);  // the second Ctrl+PrtSc
    pushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE);
    const Expected expected[] = {{'a', 0}, {'Q', 0}, {0, 0x3B}, {0, 0x48}, {'8', 0}, {0, 0x72}, {0, 0x72}, {27, 0}};
    const std::vector<pc::InputEvent> events = received();
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, pc::InputEvent::Kind::Key);
        EXPECT_EQ(events[i].character, expected[i].character);
        EXPECT_EQ(events[i].scanCode, expected[i].scanCode);
    }
}

// F10 alone switches between the 4:3 monitor and square pixels, never reaches
// the program, and is kept for the next start; with Shift it is the program's.
TEST_F(SdlBackendTest, F10SwitchesToSquarePixelsAndTheSettingIsKeptForTheNextStart) {
    const std::string settings = configHome + "/vornax/window.conf";
    const auto showCgaFrame = [this] {
        resize(640, 480);
        adapter->colors = pc::ColorModel::Cga2;
        adapter->width = 640;
        adapter->height = 200;
        for (int i = 0; i < 640 * 200; ++i) adapter->pixels[i] = 1;
        showFrame();
    };
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    showCgaFrame();
    EXPECT_EQ(shownAt(320, 1), white) << "4:3 at first: 640 x 200 fills the window";

    pushKey(SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE);
    pushKey(SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT);
    const std::vector<pc::InputEvent> events = received();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].character, 0);
    EXPECT_EQ(events[0].scanCode, 0x5D);  // Shift+F10
    showFrame();
    EXPECT_EQ(shownAt(320, 139), black) << "square pixels: 640 x 200 at y 140";
    EXPECT_EQ(shownAt(320, 140), white);
    EXPECT_EQ(shownAt(320, 339), white);
    EXPECT_EQ(shownAt(320, 340), black);
    EXPECT_NE(readSettings(settings).find("pixels=square\n"), std::string::npos);

    openBackend();  // the next start
    showCgaFrame();
    EXPECT_EQ(shownAt(320, 139), black) << "kept";
    pushKey(SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE);
    EXPECT_TRUE(received().empty());
    showFrame();
    EXPECT_EQ(shownAt(320, 1), white) << "back to 4:3";
    EXPECT_NE(readSettings(settings).find("pixels=4:3\n"), std::string::npos);
}

// A present whose frame looks as the last one did (here a palette register
// in a CGA mode, which does not show it) draws nothing: a palette rotation
// there costs no drawing. A frame that looks different is drawn.
TEST_F(SdlBackendTest, AFrameThatLooksAsTheLastOneDidIsNotDrawnAgain) {
    resize(640, 480);
    adapter->colors = pc::ColorModel::Cga2;
    adapter->width = 640;
    adapter->height = 200;
    for (int i = 0; i < 640 * 200; ++i) adapter->pixels[i] = 1;
    showFrame();
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    const auto mark = [renderer] {
        // A dot only a new draw would cover.
        SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
        SDL_RenderDrawPoint(renderer, 10, 10);
    };
    const Rgb white{255, 255, 255}, marked{255, 0, 0};
    mark();
    ASSERT_EQ(shownAt(10, 10), marked);
    adapter->paletteRegisters[5] ^= 0x3F;
    showFrame();
    EXPECT_EQ(shownAt(10, 10), marked) << "the same picture is not drawn again";
    adapter->pixels[0] = 0;  // a black dot at the top left: a new picture
    showFrame();
    EXPECT_EQ(shownAt(10, 10), white) << "a changed picture is drawn";
}

TEST_F(SdlBackendTest, AHeldKeyRepeatsOnlyUntilFifteenPressesWait) {
    for (int i = 0; i < 40; ++i) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = i > 0;
        event.key.keysym.scancode = SDL_SCANCODE_RIGHT;
        event.key.keysym.sym = SDLK_RIGHT;
        SDL_PushEvent(&event);
    }
    pushKey(SDL_SCANCODE_M, SDLK_m, KMOD_NONE);  // a key pressed on its own is kept
    const std::vector<pc::InputEvent> events = received();
    ASSERT_EQ(events.size(), 16u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(events[i].scanCode, 0x4D) << i;
    EXPECT_EQ(events[15].character, 'm');
}

TEST_F(SdlBackendTest, TheScreenshotKeyWritesTheDisplayAtItsNativeSizeIntoTheCurrentDirectory) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("vornax-shot-" + std::to_string(SDL_GetTicks64()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    adapter->colors = pc::ColorModel::Cga2;
    adapter->width = 640;
    adapter->height = 200;
    showFrame();
    pushKey(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE);
    EXPECT_TRUE(received().empty());
    std::filesystem::current_path(previous);
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].filename().string().rfind("vorn32-", 0), 0u);
    EXPECT_EQ(shots[0].extension(), ".png");
    {
        // The PNG header holds the size: width and height at bytes 16 and 20, big-endian.
        std::FILE* file = std::fopen(shots[0].c_str(), "rb");
        ASSERT_NE(file, nullptr);
        unsigned char header[24] = {};
        EXPECT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
        std::fclose(file);
        EXPECT_EQ(header[18] << 8 | header[19], 640);
        EXPECT_EQ(header[22] << 8 | header[23], 200);
    }
    std::filesystem::remove_all(directory);
}

TEST_F(SdlBackendTest, TheMouseIsCapturedByAClickAndMovesInEmulatedPixels) {
    resize(1280, 960);  // twice the size of a 640 x 480 frame
    adapter->colors = pc::ColorModel::Palette16;
    adapter->width = 640;
    adapter->height = 480;
    showFrame();
    pushMotion(40, 40);  // not captured yet: nothing
    EXPECT_TRUE(received().empty());
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VORN32");
    pushButton(SDL_BUTTON_LEFT, true);  // the capturing click is the window's
    pushButton(SDL_BUTTON_LEFT, false);
    EXPECT_TRUE(received().empty());
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VORN32 - Ctrl+Alt releases the mouse");

    pushMotion(5, -3);
    pushMotion(5, -3);  // joins the first: 10, -6 window pixels are 5, -3 mickeys
    pushButton(SDL_BUTTON_RIGHT, true);
    pushMotion(1, 0);  // half a pixel: kept for later
    pushMotion(1, 0);
    pushButton(SDL_BUTTON_RIGHT, false);
    const std::vector<pc::InputEvent> events = received();
    ASSERT_EQ(events.size(), 3u);
    for (const pc::InputEvent& e : events) EXPECT_EQ(e.kind, pc::InputEvent::Kind::Mouse);
    EXPECT_EQ(events[0].dx, 5);
    EXPECT_EQ(events[0].dy, -3);
    EXPECT_EQ(events[0].buttons, 0);
    EXPECT_EQ(events[1].dx, 1);
    EXPECT_EQ(events[1].buttons, 2);
    EXPECT_EQ(events[2].dx, 0);
    EXPECT_EQ(events[2].buttons, 0);

    // Ctrl+Alt releases the mouse; its motion then no longer reaches the program.
    pushKey(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LCTRL | KMOD_LALT);
    pushMotion(8, 8);
    EXPECT_TRUE(received().empty());
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VORN32");
}

TEST_F(SdlBackendTest, BlinkingTextChangesOnItsOwnWhileTheProgramWaits) {
    resize(720, 540);
    for (auto& row : adapter->text)
        for (pc::TextCell& cell : row) cell = {0xDB, 0x8E};  // blinking yellow blocks on black
    adapter->cursorHidden = true;
    showFrame();
    const Rgb yellow{255, 255, 85}, black{0, 0, 0};
    // Both phases are seen within two blink periods, without a present by the program.
    bool sawShown = false, sawHidden = false;
    for (int step = 0; step < 12 && !(sawShown && sawHidden); ++step) {
        const bool before = pc::blinkPhaseAt(backend->monotonicMicros()).text;
        const Rgb shown = shownAt(360, 270);
        const bool after = pc::blinkPhaseAt(backend->monotonicMicros()).text;
        if (before == after) {
            EXPECT_EQ(shown, before ? yellow : black) << "step " << step;
            (before ? sawShown : sawHidden) = true;
        }
        backend->sleepMicros(pc::microsToNextBlink(backend->monotonicMicros()) + 2000);
    }
    EXPECT_TRUE(sawShown);
    EXPECT_TRUE(sawHidden);
}

TEST_F(SdlBackendTest, ClosingTheWindowAsksTheProgramToQuitOnce) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const pc::InputEvent event = backend->nextEvent(pc::InputNeed::Waiting);
    EXPECT_EQ(event.kind, pc::InputEvent::Kind::Quit);
    EXPECT_TRUE(received().empty());
}

TEST_F(SdlBackendTest, SleepingAndTonesTakeTheirTimeWithoutAnAudioDevice) {
    const std::uint64_t start = backend->monotonicMicros();
    backend->sleepMicros(20000);
    const std::uint64_t slept = backend->monotonicMicros() - start;
    EXPECT_GE(slept, 20000u);
    backend->tone(880, 30);
    EXPECT_GE(backend->monotonicMicros() - start, 50000u);
}

}  // namespace
#endif
