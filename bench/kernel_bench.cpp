// Each kernel over a whole frame on one thread: the plain kernel one pixel at
// a time, the fast kernel row by row (for fixed point also its fallback
// without AVX2, which has cycle detection only, and the vector kernel fed
// every row of the frame in turn, as an engine worker runs it: "fed").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "bench/bench_registry.h"
#include "compute/fast_kernels.h"

namespace {

// Times the fixed-point and real kernels on three whole frames, in up to four ways of driving
// them. Registration builds the benchmark's name and a lambda; when run, the lambda fetches the
// frame's coordinates once, then computes the whole frame in each timed pass. The row-wise paths
// share one row buffer that the next row overwrites, while the fed path keeps its depths in its
// own object. Depths are summed and handed to the benchmark library so the work cannot be dropped.
enum class Variant { Plain, Scalar, Fast, Fed };

const char* variantName(Variant variant) {
    switch (variant) {
        case Variant::Plain: return "plain";
        case Variant::Scalar: return "scalar";
        case Variant::Fast: return "fast";
        case Variant::Fed: return "fed";
    }
    return "?";
}

// The sum is 64 bits wide because 65538 depths of 65535 would already overflow 32 bits, and the
// fed path sums a whole frame in one call.
std::uint64_t depthSum(const std::uint16_t* depths, int count) {
    std::uint64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += depths[i];
    return sum;
}

void plainFrame(BenchKernel kernel, const FrameCoordinates& f, std::int16_t limit, std::uint16_t* depths) {
    const Build& build = buildOf(kernel);
    for (int r = 0; r < f.rows; ++r) {
        for (int j = 0; j < f.columns; ++j) {
            depths[j] = usesFixedPoint(kernel) ? build.depthFixed(f.fixedX[j], f.fixedY[r], limit)
                                               : build.depthReal(f.realX[j], f.realY[r], limit);
        }
        // Summed row by row, since the next row overwrites the buffer.
        benchmark::DoNotOptimize(depthSum(depths, f.columns));
    }
}

void fastFrame(BenchKernel kernel, Variant variant, const FrameCoordinates& f, std::int16_t limit,
               std::uint16_t* depths) {
    const FastKernels& fast = *buildOf(kernel).fast;
    const FixedRowKernel fixedKernel = variant == Variant::Scalar ? fast.fixedScalar : chooseFixedKernel(fast);
    // Both arrays hold kBenchColumns entries, so a frame must not have more columns than that.
    std::array<Fixed28, kBenchColumns> rowFixedY{};
    std::array<double, kBenchColumns> rowRealY{};
    for (int r = 0; r < f.rows; ++r) {
        if (usesFixedPoint(kernel)) {
            // The row kernel takes a y for each point, so the row's single y is repeated across
            // it; this fill is part of the measured time.
            std::fill_n(rowFixedY.begin(), f.columns, f.fixedY[r]);
            fixedKernel(f.fixedX.data(), rowFixedY.data(), f.columns, limit, depths);
        } else {
            std::fill_n(rowRealY.begin(), f.columns, f.realY[r]);
            fast.real(f.realX.data(), rowRealY.data(), f.columns, limit, depths);
        }
        benchmark::DoNotOptimize(depthSum(depths, f.columns));
    }
}

// Fixed point only: there is no real branch here, and registration offers this variant to
// fixed-point kernels alone. The static object is reused from pass to pass, so calls must not
// overlap.
void fedFrame(BenchKernel kernel, const FrameCoordinates& f, std::int16_t limit) {
    static FedFrame rows;
    rows.run(chooseFixedFeedKernel(*buildOf(kernel).fast), f, limit);
    benchmark::DoNotOptimize(depthSum(rows.depths().data(), static_cast<int>(rows.depths().size())));
}

// The lambda holds the frame by reference, so the frame must outlive registration.
void registerKernel(BenchKernel kernel, const BenchFrame& frame, Variant variant) {
    const std::string name =
        std::string("kernel/") + kernelName(kernel) + "/" + frame.name + "/" + variantName(variant);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [kernel, &frame, variant](benchmark::State& state) {
                                     // Fetched before the timed loop, so the coordinates cost
                                     // nothing in the result.
                                     const FrameCoordinates& f = coordinatesOf(frame, usesFixedPoint(kernel));
                                     std::array<std::uint16_t, kBenchColumns> depths{};
                                     for (auto _ : state) {
                                         if (variant == Variant::Plain) {
                                             plainFrame(kernel, f, frame.depthLimit, depths.data());
                                         } else if (variant == Variant::Fed) {
                                             fedFrame(kernel, f, frame.depthLimit);
                                         } else {
                                             fastFrame(kernel, variant, f, frame.depthLimit, depths.data());
                                         }
                                     }
                                     // An item is one pixel, so the reported rate is pixels per
                                     // second whatever the depths were.
                                     state.SetItemsProcessed(state.iterations() * f.columns * f.rows);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

void registerKernelBenchmarks() {
    // Without a vector level the fed rows are left out: 22 benchmarks are registered instead of
    // 28.
    const bool fed = activeSimdLevel() != SimdLevel::Scalar;
    for (const BenchFrame* frame : {&escapingFrame(), &interiorFrame(), &boundaryFrame()}) {
        for (BenchKernel kernel : {BenchKernel::Fixed16, BenchKernel::Fixed32, BenchKernel::Real}) {
            // The real method's plain kernel takes seconds on the boundary frame.
            if (frame == &boundaryFrame() && !usesFixedPoint(kernel)) continue;
            registerKernel(kernel, *frame, Variant::Plain);
            if (usesFixedPoint(kernel)) registerKernel(kernel, *frame, Variant::Scalar);
            registerKernel(kernel, *frame, Variant::Fast);
            if (usesFixedPoint(kernel) && fed) registerKernel(kernel, *frame, Variant::Fed);
        }
    }
}
