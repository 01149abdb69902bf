// Presenting one frame: the colour conversion into the texture's pixels
// alone, and the whole present through the SDL backend (conversion, upload,
// scaling into the window). Without a desktop SDL's dummy driver is used,
// which scales in software.
//   build/vornax_bench --benchmark_filter=present
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "pc/frame_renderer.h"
#ifdef VORNAX_HAVE_SDL
#include <SDL.h>

#include "pc/backends/sdl/sdl_backend.h"
#endif

namespace {

// A width and height of 0 mark the text mode, whose pixel size is taken from pc::frameSize
// instead.
struct BenchMode {
    const char* name;
    pc::ColorModel colors;
    int width, height;
};
// The registered lambdas keep references to these entries, so the table must have static storage.
constexpr BenchMode kModes[] = {{"svga640x480x256", pc::ColorModel::Dac256, 640, 480},
                                {"vga640x480x16", pc::ColorModel::Palette16, 640, 480},
                                {"text80x25", pc::ColorModel::Text, 0, 0}};

// Fills the pixels, colours and text whatever the mode, with fixed patterns, so that each run
// converts the same varied picture.
std::unique_ptr<pc::Adapter> benchAdapter(const BenchMode& mode) {
    auto adapter = std::make_unique<pc::Adapter>();
    adapter->colors = mode.colors;
    adapter->width = mode.width;
    adapter->height = mode.height;
    // The cast wraps the value to 8 bits, and i / 640 shifts the pattern by one more on each
    // 640-pixel row: pixel 0 gets 0 and pixel 640 gets 4481 mod 256 = 129.
    for (int i = 0; i < pc::kMaxWidth * pc::kMaxHeight; ++i)
        adapter->pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
    // The mask keeps each component in the DAC's 6-bit range of 0 to 63. Entry 10 becomes 30, 40,
    // 50, while entry 20 wraps to 60, 16, 36.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) adapter->dac[i][c] = static_cast<std::uint8_t>((i * (c + 3)) & 63);
    // Gives 1, 5, 9 and so on up to 61: sixteen different DAC entries, none above 63.
    for (int i = 0; i < 16; ++i) adapter->paletteRegisters[i] = static_cast<std::uint8_t>(i * 4 + 1);
    // The first value of a cell wraps to 8 bits, so row 4, column 0 gets 320 mod 256 = 64. The
    // mask on the second keeps its top bit clear.
    for (int r = 0; r < pc::kTextRows; ++r)
        for (int c = 0; c < pc::kTextColumns; ++c)
            adapter->text[r][c] = {static_cast<std::uint8_t>(r * 80 + c), static_cast<std::uint8_t>(c & 0x7F)};
    return adapter;
}

void convert(benchmark::State& state, const BenchMode& mode) {
    const auto adapter = benchAdapter(mode);
    int width = 0, height = 0;
    // The size has to come from the adapter, since the mode's own fields are 0 for text and would
    // give an empty buffer. The same width serves as the row pitch below, so the rows lie without
    // gaps.
    pc::frameSize(*adapter, width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (auto _ : state) {
        pc::renderFrameXrgb(*adapter, pc::BlinkPhase{}, pixels.data(), width);
        benchmark::DoNotOptimize(pixels.data());
    }
}

#ifdef VORNAX_HAVE_SDL
void presentInWindow(benchmark::State& state, const BenchMode& mode, int windowWidth, int windowHeight) {
    std::string error;
    std::unique_ptr<pc::Backend> backend = pc::makeSdlBackend("VORNAX", error);
    if (!backend) {
        // SDL reads this hint when it initialises video, so it must be set before the second
        // attempt to make the backend.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        backend = pc::makeSdlBackend("VORNAX", error);
    }
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Zeroed first, so that a failed query leaves the name null and the label shows "?".
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(SDL_GetRenderer(pc::sdlWindowOf(*backend)), &info);
    // The label records the video driver and the renderer, because times from a software renderer
    // and an accelerated one cannot be compared directly.
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " " + (info.name != nullptr ? info.name : "?"));
    const auto adapter = benchAdapter(mode);
    backend->attach(*adapter);
    SDL_SetWindowSize(pc::sdlWindowOf(*backend), windowWidth, windowHeight);
    // Drains the events already waiting, such as those from the resize, before timing starts.
    while (backend->nextEvent(pc::InputNeed::BusyPoll).kind != pc::InputEvent::Kind::None) {}
    for (auto _ : state) {
        ++adapter->frameSerial;  // a changed frame each time, as during palette rotation
        backend->present(*adapter);
    }
}
#endif

// The initialiser runs during static initialisation, before main, so these benchmarks need no
// register function to be called. Only its side effect matters, not the value.
[[maybe_unused]] const bool registered = [] {
    for (const BenchMode& mode : kModes) {
        benchmark::RegisterBenchmark((std::string("present/convert/") + mode.name).c_str(), [&mode](
                                                                                                benchmark::State& s) {
            convert(s, mode);
        })->Unit(benchmark::kMicrosecond);
#ifdef VORNAX_HAVE_SDL
        // For the 640 x 480 modes these sizes mean no scaling, an exact doubling and an uneven
        // factor of 1.5625, all with the same 4:3 shape.
        for (const std::pair<int, int>& size : {std::pair{640, 480}, std::pair{1280, 960}, std::pair{1000, 750}}) {
            const int w = size.first, h = size.second;  // named copies: lambdas capture them
            const std::string name =
                std::string("present/window/") + mode.name + "/" + std::to_string(w) + "x" + std::to_string(h);
            benchmark::RegisterBenchmark(name.c_str(), [&mode, w, h](benchmark::State& s) {
                presentInWindow(s, mode, w, h);
            })->Unit(benchmark::kMicrosecond);
        }
#endif
    }
    return true;
}();

}  // namespace
