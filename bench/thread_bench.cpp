// The fast row engine over a whole frame with 1, 2, 4, 8 and all worker
// threads, timed on the wall clock as the driver sees it: start, every row
// in order, stop. The counter switches is the process's context switches per
// generation.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_frames.h"
#include "bench/bench_registry.h"
#include "compute/engine/fast_engine.h"

namespace {

// Context switches of the whole process so far (every thread's).
long contextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

void registerThreads(BenchKernel kernel, const BenchFrame& frame, int threads) {
    const std::string name =
        std::string("threads/") + kernelName(kernel) + "/" + frame.name + "/" + std::to_string(threads);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [kernel, &frame, threads](benchmark::State& state) {
                                     const FrameCoordinates& f = coordinatesOf(frame, usesFixedPoint(kernel));
                                     RowEngine& engine = fastRowEngine(threads);
                                     const long switchesBefore = contextSwitches();
                                     for (auto _ : state) {
                                         engine.start(f, buildOf(kernel), frame.depthLimit);
                                         std::uint64_t sum = 0;
                                         for (int r = 0; r < f.rows; ++r) sum += engine.row(r)[f.columns / 2];
                                         engine.stop();
                                         benchmark::DoNotOptimize(sum);
                                     }
                                     state.SetItemsProcessed(state.iterations() * f.columns * f.rows);
                                     state.counters["switches"] =
                                         static_cast<double>(contextSwitches() - switchesBefore) /
                                         static_cast<double>(state.iterations());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

int benchCoreCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void registerThreadBenchmarks() {
    std::vector<int> counts;
    for (int n : {1, 2, 4, 8}) {
        if (n < benchCoreCount()) counts.push_back(n);
    }
    counts.push_back(benchCoreCount());
    for (const BenchFrame* frame : {&escapingFrame(), &interiorFrame(), &boundaryFrame()}) {
        for (BenchKernel kernel : {BenchKernel::Fixed16, BenchKernel::Fixed32, BenchKernel::Real}) {
            for (int n : counts) registerThreads(kernel, *frame, n);
        }
    }
    // The fixed cost of a generation, with one thread and with all.
    for (BenchKernel kernel : {BenchKernel::Fixed32, BenchKernel::Real}) {
        registerThreads(kernel, depthOneFrame(), 1);
        registerThreads(kernel, depthOneFrame(), benchCoreCount());
    }
}
