// The generation driver and the plain kernels as the program runs them:
//   kernelRate/...   iterations per second of each plain kernel on a point
//                    that never escapes at maxDepth 8191, and on a typical row
//   generation/...   generatePicture of the start-up frame at 640 x 480 for
//                    maxDepth 1 (the fixed cost), 50, 250, 1000 and 8191, both
//                    methods, both engines;
//                    with the plain engine the counter driverShare is the part
//                    of the time spent beside the kernel calls (runs,
//                    histogram, drawing, keyboard polls)
//   redraw/...       redrawPicture of a whole 640 x 480 picture
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/compute_settings.h"
#include "app/generation.h"
#include "app/startup.h"
#include "compute/frame_geometry.h"
#include "compute/kernels.h"
#include "compute/row_engine.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/settings.h"
#include "core/start_settings.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "pc/backend.h"
#include "pc/backends/headless/headless_backend.h"

namespace {

constexpr int kColumns = 640;
constexpr int kRows = 480;

// The program's state on the headless adapter, made once.
void ensureProgram() {
    static std::unique_ptr<pc::Backend> backend;
    if (backend) return;
    std::string error;
    backend = pc::makeHeadlessBackend(pc::HeadlessOptions{}, error);
    pc::installBackend(*backend);
    currentBuild = &kernels32::build;
    startUp();
}

// The start-up frame in the 640 x 480 256-colour mode with these settings.
void setUpStartUpFrame(const Build& build, std::uint8_t method, std::int16_t depthLimit) {
    ensureProgram();
    currentBuild = &build;
    videoMode = 1;
    setVideoMode(1);
    screenRecord->videoMode = 1;
    computeMode = static_cast<ComputeMode>(method);
    maxDepth = depthLimit;
    centerX = kStartCenterX;
    centerY = kStartCenterY;
    frameLength = kStartFrameLength;
}

// Every kernel call of a generation of the current frame and nothing else.
double secondsOfKernelCallsAlone(bool fixedPoint) {
    static FrameCoordinates frame;
    accumulateCoordinates(frameGeometry(centerX, centerY, frameLength, kColumns, kRows), fixedPoint, kColumns, kRows,
                          frame);
    const auto start = std::chrono::steady_clock::now();
    unsigned sum = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int j = 0; j < kColumns; ++j) {
            sum += fixedPoint ? currentBuild->depthFixed(frame.fixedX[j], frame.fixedY[r], maxDepth)
                              : currentBuild->depthReal(frame.realX[j], frame.realY[r], maxDepth);
        }
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void generation(benchmark::State& state, std::uint8_t method, std::int16_t depthLimit, EngineKind engine) {
    setUpStartUpFrame(kernels32::build, method, depthLimit);
    const EngineSettings saved = engineSettings;
    engineSettings = EngineSettings{engine, 0};
    double seconds = 0;
    int generations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        generatePicture();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++generations;
        if (!pictureValid) state.SkipWithError("the generation did not complete");
    }
    engineSettings = saved;
    if (engine == EngineKind::Plain && generations > 0) {
        const double perGeneration = seconds / generations;
        state.counters["driverShare"] = (perGeneration - secondsOfKernelCallsAlone(method != 0)) / perGeneration;
    }
}

void registerGenerations() {
    for (const std::uint8_t method : {std::uint8_t{0}, std::uint8_t{1}}) {
        for (const std::int16_t depthLimit :
             {std::int16_t{1}, std::int16_t{50}, std::int16_t{250}, std::int16_t{1000}, std::int16_t{8191}}) {
            for (const EngineKind engine : {EngineKind::Plain, EngineKind::Fast}) {
                const std::string name = std::string("generation/") + (method == 0 ? "real" : "fixed") + "/" +
                                         std::to_string(depthLimit) + "/" +
                                         (engine == EngineKind::Plain ? "plain" : "fast");
                benchmark::RegisterBenchmark(name.c_str(),
                                             [method, depthLimit, engine](benchmark::State& state) {
                                                 generation(state, method, depthLimit, engine);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->MinTime(0.5);
            }
        }
    }
}

// Iterations of one plain kernel per call: the full limit for a point that
// never escapes.
void nonEscapingPoint(benchmark::State& state, const Build& build, bool fixedPoint) {
    ensureProgram();
    constexpr std::int16_t kLimit = 8191;
    const double cx = -0.1, cy = 0.1;  // inside the main cardioid
    const Fixed28 fx = toFixed28(cx), fy = toFixed28(cy);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixedPoint ? build.depthFixed(fx, fy, kLimit) : build.depthReal(cx, cy, kLimit));
    }
    state.SetItemsProcessed(state.iterations() * 8191);
}

// Row 200 of the start-up frame at 640 x 480, maxDepth 1000: short and long
// orbits and the set's interior side by side.
void typicalRow(benchmark::State& state, const Build& build, bool fixedPoint) {
    ensureProgram();
    constexpr std::int16_t kLimit = 1000;
    static FrameCoordinates frame;
    accumulateCoordinates(frameGeometry(-0.3, 0.0, 4.0, kColumns, kRows), fixedPoint, kColumns, kRows, frame);
    constexpr int kRow = 200;
    std::int64_t iterations = 0;
    for (int j = 0; j < kColumns; ++j) {
        const int depth = fixedPoint ? build.depthFixed(frame.fixedX[j], frame.fixedY[kRow], kLimit)
                                     : build.depthReal(frame.realX[j], frame.realY[kRow], kLimit);
        iterations += depth == 0 ? kLimit : depth;
    }
    for (auto _ : state) {
        unsigned sum = 0;
        for (int j = 0; j < kColumns; ++j) {
            sum += fixedPoint ? build.depthFixed(frame.fixedX[j], frame.fixedY[kRow], kLimit)
                              : build.depthReal(frame.realX[j], frame.realY[kRow], kLimit);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * iterations);
}

void registerKernelRates() {
    const struct {
        const char* name;
        const Build* build;
        bool fixedPoint;
    } kernels[] = {{"depthFixed16", &kernels16::build, true},
                   {"depthFixed32", &kernels32::build, true},
                   {"depthReal", &kernels32::build, false}};
    for (const auto& k : kernels) {
        const Build* build = k.build;
        const bool fixedPoint = k.fixedPoint;
        benchmark::RegisterBenchmark(
            (std::string("kernelRate/") + k.name + "/nonEscaping").c_str(),
            [build, fixedPoint](benchmark::State& state) { nonEscapingPoint(state, *build, fixedPoint); });
        benchmark::RegisterBenchmark(
            (std::string("kernelRate/") + k.name + "/typicalRow").c_str(),
            [build, fixedPoint](benchmark::State& state) { typicalRow(state, *build, fixedPoint); });
    }
}

void redrawWholePicture(benchmark::State& state) {
    setUpStartUpFrame(kernels32::build, 1, 1000);
    generatePicture();
    if (!pictureValid) state.SkipWithError("the generation did not complete");
    for (auto _ : state) redrawPicture();
}

[[maybe_unused]] const bool registered = [] {
    registerKernelRates();
    registerGenerations();
    benchmark::RegisterBenchmark("redraw/640x480", redrawWholePicture)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
