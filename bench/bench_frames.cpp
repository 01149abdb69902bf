/*
 * Supplies the benchmarks with fixed test frames, their point coordinates and a feed that hands a
 * vector kernel one row at a time. Coordinates are computed at the first request for a frame and
 * method, and later requests only look them up. FedFrame::run resets the feed and calls the
 * kernel, which fetches its rows through the next callback until that returns false.
 */
#include "bench/bench_frames.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "compute/frame_geometry.h"

namespace {
constexpr int kColumns = kBenchColumns;
constexpr int kRows = kBenchRows;
}  // namespace

const BenchFrame& escapingFrame() {
    static const BenchFrame frame{"escaping", -0.7435669, 0.1314023, 0.0000156, 2000};
    return frame;
}

const BenchFrame& interiorFrame() {
    static const BenchFrame frame{"interior", -0.3, 0.0, 4.0, 8191};
    return frame;
}

const BenchFrame& boundaryFrame() {
    static const BenchFrame frame{"boundary", -0.743643887037151, 0.131825904205330, 1e-5, 8191};
    return frame;
}

const BenchFrame& shallowFrame() {
    static const BenchFrame frame{"shallow", -0.7435669, 0.1314023, 3e-4, 250};
    return frame;
}

const BenchFrame& depthOneFrame() {
    static const BenchFrame frame{"depth1", -0.3, 0.0, 4.0, 1};
    return frame;
}

// The cache goes by name and method, so a frame with changed numbers needs a name of its own.
// Entries are never removed, which keeps the returned reference valid.
const FrameCoordinates& coordinatesOf(const BenchFrame& frame, bool fixedPoint) {
    static std::map<std::pair<std::string, bool>, std::unique_ptr<FrameCoordinates>> cache;
    std::unique_ptr<FrameCoordinates>& slot = cache[{frame.name, fixedPoint}];
    if (!slot) {
        slot = std::make_unique<FrameCoordinates>();
        const FrameGeometry geometry = frameGeometry(frame.centerX, frame.centerY, frame.frameLength, kColumns, kRows);
        accumulateCoordinates(geometry, fixedPoint, kColumns, kRows, *slot);
    }
    return *slot;
}

// Only the address of `frame` is kept, so it must outlive the call.
void FedFrame::run(FixedFeedKernel fed, const FrameCoordinates& frame, std::int16_t depthLimit) {
    frame_ = &frame;
    depths_.resize(static_cast<std::size_t>(frame.columns) * frame.rows);
    nextRow_ = 0;
    feed_ = FixedPointFeed{};
    feed_.nextRow = &FedFrame::next;
    feed_.rowDone = &FedFrame::done;
    feed_.context = this;
    fed(feed_, depthLimit);
}

bool FedFrame::next(void* context, FixedPointFeed::Row& row) {
    auto* self = static_cast<FedFrame*>(context);
    const FrameCoordinates& f = *self->frame_;
    if (self->nextRow_ >= f.rows) return false;
    const int r = self->nextRow_++;
    // All points of a row share one y, but the feed takes an array, so the value is repeated.
    // rowY_ holds 640 entries, the widest row allowed.
    std::fill_n(self->rowY_.begin(), f.columns, f.fixedY[static_cast<std::size_t>(r)]);
    row.cx = f.fixedX.data();
    row.cy = self->rowY_.data();
    row.count = f.columns;
    // Rows lie one after another: at 640 columns, row 2 starts at element 1280.
    row.depths = self->depths_.data() + static_cast<std::size_t>(r) * f.columns;
    row.id = r;
    return true;
}

const char* kernelName(BenchKernel kernel) {
    switch (kernel) {
        case BenchKernel::Fixed16: return "depthFixed16";
        case BenchKernel::Fixed32: return "depthFixed32";
        case BenchKernel::Real: return "depthReal";
    }
    return "?";
}

bool usesFixedPoint(BenchKernel kernel) { return kernel != BenchKernel::Real; }

const Build& buildOf(BenchKernel kernel) {
    return kernel == BenchKernel::Fixed16 ? kernels16::build : kernels32::build;
}
