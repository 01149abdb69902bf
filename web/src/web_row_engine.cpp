// The row engine of the web edition, in the place of the native fast engine:
// the build's row kernels with cycle detection, on the program's own thread
// (the page has one), a few points per call, giving the browser its turn
// about every 30 ms so that the page stays responsive and shows the rows as
// they come, also while one long row is computed. Without row kernels it
// takes the plain kernels point by point.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compute/engine/fast_engine.h"
#include "compute/fast_kernels.h"
#include "compute/row_engine.h"
#include "pc/backends/web/web_backend.h"
#include "web/src/web_progress.h"

namespace {

constexpr int kPointsPerCall = 16;  // the clock is looked at once per call

class YieldingRowEngine final : public RowEngine {
public:
    void start(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit) override {
        frame_ = &frame;
        build_ = &build;
        depthLimit_ = depthLimit;
        const auto columns = static_cast<std::size_t>(std::max(frame.columns, 0));
        rowRealY_.resize(columns);
        rowFixedY_.resize(columns);
        depths_.resize(std::max<std::size_t>(columns, 1));
        progress_.start(frame.rows);
    }

    const std::uint16_t* row(int r) override {
        const FrameCoordinates& f = *frame_;
        const int columns = std::max(f.columns, 0);
        progress_.rowBegins(r);
        if (f.fixedPoint) {
            std::fill_n(rowFixedY_.begin(), columns, f.fixedY[static_cast<std::size_t>(r)]);
        } else {
            std::fill_n(rowRealY_.begin(), columns, f.realY[static_cast<std::size_t>(r)]);
        }
        for (int j = 0; j < columns; j += kPointsPerCall) {
            const int count = std::min(kPointsPerCall, columns - j);
            computePoints(j, count);
            pc::web::yieldIfDue();
        }
        return depths_.data();
    }

    void stop() override {
        frame_ = nullptr;
        build_ = nullptr;
        progress_.end();
    }

private:
    void computePoints(int first, int count) {
        const FrameCoordinates& f = *frame_;
        const FastKernels* fast = build_->fast;
        if (fast != nullptr) {
            if (f.fixedPoint) {
                fast->fixedScalar(f.fixedX.data() + first, rowFixedY_.data() + first, count, depthLimit_,
                                  depths_.data() + first);
            } else {
                fast->real(f.realX.data() + first, rowRealY_.data() + first, count, depthLimit_,
                           depths_.data() + first);
            }
            return;
        }
        for (int j = first; j < first + count; ++j) {
            depths_[j] = f.fixedPoint ? build_->depthFixed(f.fixedX[j], rowFixedY_[j], depthLimit_)
                                      : build_->depthReal(f.realX[j], rowRealY_[j], depthLimit_);
        }
    }

    const FrameCoordinates* frame_ = nullptr;
    const Build* build_ = nullptr;
    std::int16_t depthLimit_ = 1;
    web::GenerationProgress progress_;
    std::vector<double> rowRealY_;
    std::vector<Fixed28> rowFixedY_;
    std::vector<std::uint16_t> depths_;
};

}  // namespace

// The page's program has one thread: `threads` has nothing to choose.
RowEngine& fastRowEngine(int /*threads*/) {
    static YieldingRowEngine engine;
    return engine;
}
