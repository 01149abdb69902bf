// The fast row engine: the rows of a generation are computed ahead of the
// driver on the workers of a row pool (compute/row_pool.h), kept for the
// whole run of the program, in order of row number, with the build's fast
// kernels. The driver still asks for the rows one by one and does everything
// else itself, so runs, drawing and key polling happen exactly as with the
// plain engine; row(r) only waits until row r is ready. The workers read
// nothing but the caller's frame and write nothing but the engine's own row
// buffers.
#include "compute/engine/fast_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "compute/fast_kernels.h"
#include "compute/frame_rows.h"
#include "compute/row_pool.h"

namespace {

// Rows the driver lets the workers finish before it wakes again.
constexpr int kWakeBatch = 8;

class FastRowEngine final : public RowEngine {
public:
    void start(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit) override {
        if (running_) stop();
        frame_ = &frame;
        build_ = &build;
        depthLimit_ = depthLimit;
        rows_ = std::max(frame.rows, 0);
        const auto columns = static_cast<std::size_t>(std::max(frame.columns, 0));
        depths_.resize(std::max<std::size_t>(columns * static_cast<std::size_t>(rows_), 1));
        blankRow_.assign(std::max<std::size_t>(columns, 1), 0);
        running_ = true;
        // Without fast kernels (or without threads) rows are computed on demand
        // in the driver's thread with the plain kernels.
        inline_ = true;
        if (build.fast == nullptr) return;
        job_.emplace(frame, build, depthLimit, chooseFrameKernels(build),
                     DepthRows{depths_.data(), columns, std::max(rows_, 1)});
        inline_ = pool_.start(rows_, workerCount(), *job_, everyRowAtOnce_) == 0;
    }

    const std::uint16_t* row(int r) override {
        if (!running_ || r < 0 || r >= rows_) return blankRow_.data();
        std::uint16_t* depths =
            depths_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(frame_->columns);
        if (inline_) {
            plainRowDepths(*frame_, *build_, r, 0, frame_->columns, depthLimit_, depths);
            return depths;
        }
        // Once the driver has caught up with the workers it sleeps until a
        // batch of rows is ready, not just the next one: one wake-up per
        // batch instead of a context switch per row.
        pool_.waitForRows(r, std::min(r + kWakeBatch - 1, rows_ - 1));
        return depths;
    }

    void useThreads(int threads) { threads_ = threads; }

    void stop() override {
        if (!running_) return;
        pool_.stop();
        running_ = false;
    }

private:
    int workerCount() const {
        if (threads_ > 0) return threads_;
        const unsigned cores = std::thread::hardware_concurrency();
        return cores > 0 ? static_cast<int>(cores) : 1;
    }

    // The driver's thread only.
    int threads_ = 0;  // workers wanted; 0: one per core
    bool running_ = false;
    bool inline_ = false;
    const FrameCoordinates* frame_ = nullptr;
    const Build* build_ = nullptr;
    std::int16_t depthLimit_ = 1;
    int rows_ = 0;
    std::vector<std::uint16_t> depths_;  // every row of the frame
    std::vector<std::uint16_t> blankRow_;

    std::optional<FrameRows> job_;
    RowClient everyRowAtOnce_;
    RowPool pool_;  // last: its workers end before what they read goes
};

}  // namespace

RowEngine& fastRowEngine(int threads) {
    static FastRowEngine engine;
    engine.useThreads(threads);
    return engine;
}
