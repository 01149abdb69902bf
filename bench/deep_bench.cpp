// The deep engine's rows on one thread: the seahorse valley at 3e-14 (no
// skip holds there) and 1e-30 (depths to 88000), beside i at 1e-300 and
// 2.5e-1000 (the mixed arithmetic), each with the series and bilinear skips
// (series), with the skips alone (bla) and with neither (steps).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_registry.h"
#include "deep/deep_engine.h"

namespace {

// Registers one timed benchmark for each pairing of a deep location with a skip mode. Each run
// prepares its own engine before the timed loop, then the loop asks the engine's kernel for the
// depths of the frame's rows one after another. The depths are added up as they come, and the
// totals become the two rates reported at the end.
const char* const kSeahorseRe = "-0.743643887037158704752191506114774";
// The centre stays text because a double near 0.74 resolves only about 1e-16, far too coarse for a
// frame of 1e-30.
const char* const kSeahorseIm = "0.131825904205311970493132056385139";

struct DeepBenchFrame {
    const char* name;
    DeepLocation location;
};

// The vector is static because the registered lambdas keep references to its elements and run
// after registration has returned.
const std::vector<DeepBenchFrame>& deepFrames() {
    static const std::vector<DeepBenchFrame> frames = {
        {"seahorse_3e-14", {kSeahorseRe, kSeahorseIm, "3e-14", 8191, 640, 8}},
        {"seahorse_1e-30", {kSeahorseRe, kSeahorseIm, "1e-30", 100000, 320, 4}},
        {"spiral_1e-300", {"1.2e-302", "1", "1e-300", 57000, 640, 8}},
        {"spiral_2.5e-1000", {"0", "1", "2.5e-1000", 1000000, 640, 8}},
    };
    return frames;
}

}  // namespace

void registerDeepBenchmarks() {
    for (const DeepBenchFrame& frame : deepFrames()) {
        for (const char* mode : {"series", "bla", "steps"}) {
            const std::string name = std::string("deep/") + frame.name + "/" + mode;
            const bool series = mode == std::string("series");
            // "series" sets both flags, "bla" only this one, "steps" neither.
            const bool bla = mode != std::string("steps");
            benchmark::RegisterBenchmark(name.c_str(), [&frame, bla, series](benchmark::State& state) {
                DeepEngine engine;
                std::string error;
                if (!engine.prepare(frame.location, {true, DeepArithmetic::Double, bla, series}, std::int64_t{1} << 32,
                                    nullptr, error)) {
                    // Leaving before the timed loop keeps an engine that failed to prepare from
                    // being asked for rows.
                    state.SkipWithError(error.c_str());
                    return;
                }
                const int width = frame.location.width;
                std::vector<std::uint32_t> depths(static_cast<std::size_t>(width));
                std::vector<std::uint8_t> fragile(depths.size());
                std::int64_t iterations = 0;
                for (auto _ : state) {
                    for (int j = 0; j < frame.location.height; ++j) {
                        deepRowDepths(engine.kernel(), j, depths.data(), fragile.data(), deepLanes());
                        // Depth 0 marks a point that did not escape, so it counts as the full
                        // limit: depths 0 and 12 under 8191 add 8203. With skips on, this counts
                        // depth covered, not steps executed.
                        for (const std::uint32_t d : depths) iterations += d == 0 ? frame.location.maxDepth : d;
                    }
                    benchmark::DoNotOptimize(depths.data());
                }
                state.counters["pixels/s"] =
                    benchmark::Counter(static_cast<double>(state.iterations()) * width * frame.location.height,
                                       benchmark::Counter::kIsRate);
                state.counters["iterations/s"] =
                    benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
            })->Unit(benchmark::kMillisecond);
        }
    }
}
