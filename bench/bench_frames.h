// The frames the benchmarks time, at 640 x 480 with the driver's own
// coordinates: one where nearly every point escapes after a few hundred
// iterations, and the start-up frame, where an eighth of the points never
// escape and cost the full iteration limit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/fast_kernels.h"
#include "compute/row_engine.h"

// The frames' size.
constexpr int kBenchColumns = 640;
constexpr int kBenchRows = 480;

struct BenchFrame {
    std::string name;
    double centerX, centerY, frameLength;
    std::int16_t depthLimit;
};

const BenchFrame& escapingFrame();
const BenchFrame& interiorFrame();
// The frames the kernels are held against their peak loops on: the edge of
// the set deep in the seahorse valley, and a shallow frame of early escapes.
const BenchFrame& boundaryFrame();
const BenchFrame& shallowFrame();
// The start-up frame at maxDepth 1: next to no arithmetic, so a generation
// costs what the engine spends beside the kernels.
const BenchFrame& depthOneFrame();

// The frame's coordinates for one method, as the generation driver forms them.
const FrameCoordinates& coordinatesOf(const BenchFrame& frame, bool fixedPoint);

// Every row of a fixed-point frame, in order, to one run of a fed vector
// kernel, as the engine's workers run it. Kept between runs (its feed is
// large); the depths of the last run stay in depths().
class FedFrame {
public:
    void run(FixedFeedKernel fed, const FrameCoordinates& frame, std::int16_t depthLimit);
    const std::vector<std::uint16_t>& depths() const { return depths_; }

private:
    static bool next(void* context, FixedPointFeed::Row& row);
    static void done(void*, int) {}

    const FrameCoordinates* frame_ = nullptr;
    std::array<Fixed28, kBenchColumns> rowY_{};
    std::vector<std::uint16_t> depths_;
    int nextRow_ = 0;
    FixedPointFeed feed_;
};

// The kernels that are timed: each has a plain and a fast variant.
enum class BenchKernel { Fixed16, Fixed32, Real };
const char* kernelName(BenchKernel kernel);
bool usesFixedPoint(BenchKernel kernel);
const Build& buildOf(BenchKernel kernel);
