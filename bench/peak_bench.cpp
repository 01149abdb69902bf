// Each fast kernel against the plainest loop of its own arithmetic, on one
// thread, on the boundary, the shallow and (fixed point) the start-up frame:
//   peak/<family>/<frame>/vN    the peak loop (bench/measured_kernels.h) with N
//                               vectors in flight, 2 to 8 (x87: its three orbits)
//   work/<family>/<frame>/vN    the kernel with N vectors over the frame, row by row
//   work/<family>/<frame>       the kernel as dispatched, fed the whole frame
//                               as the engine's workers run it
// registered peak and kernel in turn, so that a run with
// --benchmark_enable_random_interleaving=true and repetitions mixes them.
// The kernel's work is what it must iterate: the escape depth of each point
// that escapes, and otherwise the iteration at which its cycle detection can
// fire (or the limit). For fixed point that is where the stretches of 16 end
// (the vectors and the scalar kernel stop at the same ones); for the real
// method, whose stops depend on its neighbours, the kernel notes its own. The
// summary prints work per second over the peak loop's lane iterations per
// second, with the fastest vector count as the peak, and the machine's load
// average at the start and the end of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "bench/bench_registry.h"
#include "bench/measured_kernels.h"
#include "compute/fast_kernels.h"
#include "compute/kernels16/fixed_orbit16.h"
#include "compute/kernels32/fixed_orbit32.h"
#include "compute/target_arithmetic.h"

// The peaks are those of the x86-64 kernels (AVX2, AVX-512, the x87 loop);
// elsewhere there are none to measure.
#if VORNAX_HAVE_X86_VECTORS && VORNAX_HAVE_X87

namespace {

constexpr int kPeakIterations = 256;
constexpr int kStretch = 16;
// Vectors in flight tried: from what cannot hide the multipliers' latency to
// more than the registers hold (AVX2 has 16, AVX-512 32).
constexpr int kFewestVectors = 2;
constexpr int kMostVectors = 8;

// The iterations the fixed-point kernels must do for one point.
template <class Orbit, bool (*Step)(Orbit&, Fixed28, Fixed28)>
std::uint64_t fixedWork(Fixed28 cx, Fixed28 cy, int limit) {
    Orbit orbit{};
    std::int32_t savedX = 0, savedY = 0;
    int saveAfter = 0;
    int n = 0;
    while (n < limit) {
        const int stretchEnd = limit - n < kStretch ? limit : n + kStretch;
        while (n < stretchEnd) {
            ++n;
            if (Step(orbit, cx, cy)) return static_cast<std::uint64_t>(n);
        }
        if (orbit.x == savedX && orbit.y == savedY) return static_cast<std::uint64_t>(n);
        if (n > saveAfter) {
            savedX = orbit.x;
            savedY = orbit.y;
            saveAfter = 2 * n - 1;
        }
    }
    return static_cast<std::uint64_t>(limit);
}

enum class Family { Fixed32Avx512, Fixed16Avx512, Fixed32Avx2, Fixed16Avx2, RealX87 };

struct FamilyInfo {
    const char* name;
    SimdLevel needs;
    bool fixed16;
    bool realMethod;
};

FamilyInfo infoOf(Family family) {
    switch (family) {
        case Family::Fixed32Avx512: return {"fixed32-avx512", SimdLevel::Avx512, false, false};
        case Family::Fixed16Avx512: return {"fixed16-avx512", SimdLevel::Avx512, true, false};
        case Family::Fixed32Avx2: return {"fixed32-avx2", SimdLevel::Avx2, false, false};
        case Family::Fixed16Avx2: return {"fixed16-avx2", SimdLevel::Avx2, true, false};
        case Family::RealX87: break;
    }
    return {"real-x87", SimdLevel::Scalar, false, true};
}

// The work of one pass over the frame, by family and frame name.
std::map<std::string, double>& workOfRun() {
    static std::map<std::string, double> work;
    return work;
}

std::uint64_t frameWork(const FamilyInfo& info, const BenchFrame& frame) {
    static std::map<std::string, std::uint64_t> cache;
    const std::string key = std::string(info.realMethod ? "real" : info.fixed16 ? "fixed16" : "fixed32") + frame.name;
    const auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    const FrameCoordinates& f = coordinatesOf(frame, !info.realMethod);
    std::uint64_t work = 0;
    for (int r = 0; r < f.rows; ++r) {
        if (info.realMethod) {
            std::array<double, kBenchColumns> rowY{};
            std::array<std::uint16_t, kBenchColumns> depths{};
            std::array<std::uint32_t, kBenchColumns> iterations{};
            std::fill_n(rowY.begin(), f.columns, f.realY[r]);
            depthRealRowCounted(f.realX.data(), rowY.data(), f.columns, frame.depthLimit, depths.data(),
                                iterations.data());
            for (int j = 0; j < f.columns; ++j) work += iterations[j];
            continue;
        }
        for (int j = 0; j < f.columns; ++j) {
            if (info.fixed16) {
                work += fixedWork<kernels16::FixedOrbit, kernels16::stepFixedOrbit>(f.fixedX[j], f.fixedY[r],
                                                                                    frame.depthLimit);
            } else {
                work += fixedWork<kernels32::FixedOrbit, kernels32::stepFixedOrbit>(f.fixedX[j], f.fixedY[r],
                                                                                    frame.depthLimit);
            }
        }
    }
    cache[key] = work;
    return work;
}

FixedRowKernel kernelOf(Family family, int vectors) {
    switch (family) {
        case Family::Fixed32Avx512:
            return vectors == 0 ? kernels32::fastKernels.fixedAvx512 : kernels32::depthFixedRowAvx512On(vectors);
        case Family::Fixed16Avx512:
            return vectors == 0 ? kernels16::fastKernels.fixedAvx512 : kernels16::depthFixedRowAvx512On(vectors);
        case Family::Fixed32Avx2:
            return vectors == 0 ? kernels32::fastKernels.fixedAvx2 : kernels32::depthFixedRowAvx2On(vectors);
        case Family::Fixed16Avx2:
            return vectors == 0 ? kernels16::fastKernels.fixedAvx2 : kernels16::depthFixedRowAvx2On(vectors);
        case Family::RealX87: break;
    }
    return nullptr;
}

FixedPeakLoop peakOf(Family family, int vectors) {
    switch (family) {
        case Family::Fixed32Avx512: return kernels32::fixedPeakAvx512(vectors);
        case Family::Fixed16Avx512: return kernels16::fixedPeakAvx512(vectors);
        case Family::Fixed32Avx2: return kernels32::fixedPeakAvx2(vectors);
        case Family::Fixed16Avx2: return kernels16::fixedPeakAvx2(vectors);
        case Family::RealX87: break;
    }
    return nullptr;
}

// The kernel as the engine's workers run it: fed every row of the frame in
// turn, its lanes running on from one row into the next.
FixedFeedKernel feedKernelOf(Family family) {
    switch (family) {
        case Family::Fixed32Avx512: return kernels32::fastKernels.fixedAvx512Feed;
        case Family::Fixed16Avx512: return kernels16::fastKernels.fixedAvx512Feed;
        case Family::Fixed32Avx2: return kernels32::fastKernels.fixedAvx2Feed;
        case Family::Fixed16Avx2: return kernels16::fastKernels.fixedAvx2Feed;
        case Family::RealX87: break;
    }
    return nullptr;
}

// The kernel of `family` over the frame: with `vectors` in flight row by
// row, or (0) as dispatched and fed the whole frame, as the engine runs it.
void registerWork(Family family, const BenchFrame& frame, int vectors) {
    const FamilyInfo info = infoOf(family);
    std::string name = std::string("work/") + info.name + "/" + frame.name;
    if (vectors > 0) name += "/v" + std::to_string(vectors);
    workOfRun()[name] = static_cast<double>(frameWork(info, frame));
    benchmark::RegisterBenchmark(name.c_str(),
                                 [family, info, &frame, vectors](benchmark::State& state) {
                                     const FrameCoordinates& f = coordinatesOf(frame, !info.realMethod);
                                     const FixedRowKernel fixed = kernelOf(family, vectors);
                                     std::array<std::uint16_t, kBenchColumns> depths{};
                                     std::array<Fixed28, kBenchColumns> rowFixedY{};
                                     std::array<double, kBenchColumns> rowRealY{};
                                     const FixedFeedKernel fed = vectors == 0 ? feedKernelOf(family) : nullptr;
                                     auto rows = std::make_unique<FedFrame>();
                                     for (auto _ : state) {
                                         if (fed != nullptr) {
                                             rows->run(fed, f, frame.depthLimit);
                                             benchmark::DoNotOptimize(rows->depths().data());
                                             continue;
                                         }
                                         for (int r = 0; r < f.rows; ++r) {
                                             if (info.realMethod) {
                                                 std::fill_n(rowRealY.begin(), f.columns, f.realY[r]);
                                                 depthRealRowInterleaved(f.realX.data(), rowRealY.data(), f.columns,
                                                                         frame.depthLimit, depths.data());
                                             } else {
                                                 std::fill_n(rowFixedY.begin(), f.columns, f.fixedY[r]);
                                                 fixed(f.fixedX.data(), rowFixedY.data(), f.columns, frame.depthLimit,
                                                       depths.data());
                                             }
                                             benchmark::DoNotOptimize(depths.data());
                                             benchmark::ClobberMemory();
                                         }
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void registerPeak(Family family, const BenchFrame& frame, int vectors) {
    const FamilyInfo info = infoOf(family);
    const std::string name = std::string("peak/") + info.name + "/" + frame.name + "/v" + std::to_string(vectors);
    // The lane iterations of one pass, known from the frame's size.
    const FrameCoordinates& f = coordinatesOf(frame, !info.realMethod);
    const int lanes = info.realMethod ? 3 : (info.needs == SimdLevel::Avx512 ? 8 : 4) * vectors;
    const int blocks = (f.columns + lanes - 1) / lanes;
    workOfRun()[name] = static_cast<double>(f.rows) * blocks * lanes * kPeakIterations;
    benchmark::RegisterBenchmark(
        name.c_str(),
        [family, info, &frame, vectors](benchmark::State& state) {
            const FrameCoordinates& f = coordinatesOf(frame, !info.realMethod);
            const FixedPeakLoop peak = peakOf(family, vectors);
            std::array<Fixed28, kBenchColumns> rowFixedY{};
            std::array<double, kBenchColumns> rowRealY{};
            std::uint64_t checksum = 0;
            for (auto _ : state) {
                for (int r = 0; r < f.rows; ++r) {
                    if (info.realMethod) {
                        std::fill_n(rowRealY.begin(), f.columns, f.realY[r]);
                        depthRealPeakInterleaved(f.realX.data(), rowRealY.data(), f.columns, kPeakIterations, checksum);
                    } else {
                        std::fill_n(rowFixedY.begin(), f.columns, f.fixedY[r]);
                        peak(f.fixedX.data(), rowFixedY.data(), f.columns, kPeakIterations, checksum);
                    }
                }
                benchmark::DoNotOptimize(checksum);
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

const std::vector<Family>& families() {
    static const std::vector<Family> all = {Family::Fixed32Avx512, Family::Fixed16Avx512, Family::Fixed32Avx2,
                                            Family::Fixed16Avx2, Family::RealX87};
    return all;
}

// The boundary and the shallow frame, and the start-up frame ("interior"),
// whose deep points at the ends of rows show whether the lanes stay full.
// The real method is held against its peak on the first two only.
const std::vector<const BenchFrame*>& peakFrames() {
    static const std::vector<const BenchFrame*> all = {&boundaryFrame(), &shallowFrame(), &interiorFrame()};
    return all;
}
bool measuredOn(const FamilyInfo& info, const BenchFrame& frame) {
    return !info.realMethod || &frame != &interiorFrame();
}

}  // namespace

void registerPeakBenchmarks() {
    for (const BenchFrame* frame : peakFrames()) {
        for (const Family family : families()) {
            const FamilyInfo info = infoOf(family);
            if (info.needs > cpuSimdLevel() || !measuredOn(info, *frame)) continue;
            if (info.realMethod) {
                registerPeak(family, *frame, 1);
                registerWork(family, *frame, 0);
                continue;
            }
            for (int vectors = kFewestVectors; vectors <= kMostVectors; ++vectors) {
                registerPeak(family, *frame, vectors);
                registerWork(family, *frame, vectors);
                if (vectors == 4) registerWork(family, *frame, 0);
            }
        }
    }
}

void printPeakFractions(const std::function<const double*(const std::string&)>& timeOf, const std::string& load) {
    std::printf(
        "\nEach kernel's work rate as a share of its peak loop, one thread\n"
        "(work: escape depths or the iteration its cycle detection fires at;\n"
        " peak: lane iterations per second of the fastest plain loop of the same arithmetic,\n"
        " over 2 to 8 vectors in flight; load average %s):\n",
        load.c_str());
    std::printf("  %-16s %-9s %12s %12s %9s %5s   %s\n", "family", "frame", "work Git/s", "peak Git/s", "share", "best",
                "vectors in flight: kernel share (peak loop's share of the best)");
    for (const BenchFrame* frame : peakFrames()) {
        for (const Family family : families()) {
            const FamilyInfo info = infoOf(family);
            const std::string tail = std::string(info.name) + "/" + frame->name;
            auto rate = [&](const std::string& name) {
                const double* t = timeOf(name);
                const auto work = workOfRun().find(name);
                return t == nullptr || work == workOfRun().end() ? 0.0 : work->second / (*t * 1e-3);
            };
            double peak = 0.0;
            int best = 1;
            for (int vectors = 1; vectors <= kMostVectors; ++vectors) {
                const double p = rate("peak/" + tail + "/v" + std::to_string(vectors));
                if (p > peak) {
                    peak = p;
                    best = vectors;
                }
            }
            const double work = rate("work/" + tail);
            if (peak <= 0.0 || work <= 0.0) continue;
            std::printf("  %-16s %-9s %12.2f %12.2f %8.0f%% %5d  ", info.name, frame->name.c_str(), work * 1e-9,
                        peak * 1e-9, 100.0 * work / peak, best);
            for (int vectors = kFewestVectors; vectors <= kMostVectors; ++vectors) {
                const double w = rate("work/" + tail + "/v" + std::to_string(vectors));
                const double p = rate("peak/" + tail + "/v" + std::to_string(vectors));
                if (w > 0.0) std::printf(" %d: %.0f%%", vectors, 100.0 * w / peak);
                if (p > 0.0) std::printf(" (peak %.0f%%)", 100.0 * p / peak);
            }
            std::printf("\n");
        }
    }
}

#else

void registerPeakBenchmarks() {}
void printPeakFractions(const std::function<const double*(const std::string&)>&, const std::string&) {}

#endif  // VORNAX_HAVE_X86_VECTORS && VORNAX_HAVE_X87
