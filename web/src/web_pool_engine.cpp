// The row engine of the web edition's threaded build, in the place of the
// native fast engine and in its order: a row pool (compute/row_pool.h) of
// worker threads (Web Workers sharing the program's memory) computes the
// rows of a generation ahead of the driver, in row order, with the build's
// fast kernels. The driver still takes the rows one by one on the program's
// own thread, which is the browser's: it appends each row's runs, draws it
// and looks at the keyboard as before. A browser's own thread may not block,
// so while what it waits for is not there it looks again briefly and then
// gives the browser its turn: that is the pool's wait policy here.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "compute/engine/fast_engine.h"
#include "compute/fast_kernels.h"
#include "compute/frame_rows.h"
#include "compute/row_engine.h"
#include "compute/row_pool.h"
#include "pc/backends/web/web_backend.h"
#include "web/src/web_build.h"
#include "web/src/web_progress.h"

// The pool the page asked for (Module.vornaxPoolSize; its workers are loaded
// with the program, so that threads start at once).
EM_JS(int, vornax_js_pool_size, (), { return Module['vornaxPoolSize'] | 0; });
// The browser's turn until the 32-bit value at `address` is no longer `seen`
// (a worker wakes it), 30 ms at most; a timer's shortest sleep without
// Atomics.waitAsync.
EM_ASYNC_JS(void, vornax_js_wait_change, (const void* address, int seen), {
    var waiting = Atomics['waitAsync'] ? Atomics['waitAsync'](HEAP32, address >> 2, seen, 30) : null;
    if (!waiting) {
        await Module.vornaxPage.sleep(1);
    } else if (waiting.async) {
        await waiting.value;
    }
});

namespace {

// How long the driver looks before it gives the browser a turn.
constexpr double kSpinMs = 1.0;
// Points the driver computes between looks at the clock, when it computes a row itself.
constexpr int kPointsPerYield = 16;

// The browser's thread never blocks: it looks for about a millisecond, then
// gives the browser its turn (which also shows the rows drawn so far) until a
// worker counts `changes` up; its thread sleeps meanwhile instead of spinning
// beside the workers.
class BrowserThreadWait final : public RowPoolWait {
public:
    void waitUntil(const std::function<bool()>& finished, const std::atomic<std::int32_t>& changes) override {
        while (!finished()) {
            const std::int32_t seen = changes.load();
            const double since = emscripten_get_now();
            while (!finished() && emscripten_get_now() - since < kSpinMs) {}
            if (finished()) break;
            vornax_js_wait_change(&changes, seen);
        }
    }
    void changed(std::atomic<std::int32_t>& changes) override { emscripten_futex_wake(&changes, INT_MAX); }
};

class PoolRowEngine final : public RowEngine {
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
        progress_.start(rows_);
        // Without fast kernels (or without workers) the driver computes each
        // row itself with the plain kernels.
        inline_ = true;
        if (build.fast == nullptr) return;
        const FrameKernels kernels{web::fixedRowKernel(), build.fast->real, nullptr};
        job_.emplace(frame, build, depthLimit, kernels, DepthRows{depths_.data(), columns, std::max(rows_, 1)});
        inline_ = pool_.start(rows_, vornax_js_pool_size(), *job_, everyRowAtOnce_) == 0;
    }

    const std::uint16_t* row(int r) override {
        if (!running_ || r < 0 || r >= rows_) return blankRow_.data();
        progress_.rowBegins(r);
        const int columns = frame_->columns;
        std::uint16_t* depths = depths_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        if (inline_) {
            for (int j = 0; j < columns; j += kPointsPerYield) {
                plainRowDepths(*frame_, *build_, r, j, std::min(kPointsPerYield, columns - j), depthLimit_, depths);
                pc::web::yieldIfDue();
            }
            return depths;
        }
        pool_.waitForRows(r, r);
        return depths;
    }

    void stop() override {
        if (!running_) return;
        // The workers finish the row each is on: at most a row's time, spent
        // without blocking the browser's thread.
        pool_.stop();
        running_ = false;
        progress_.end();
    }

private:
    // The browser's thread only.
    bool running_ = false;
    bool inline_ = false;
    web::GenerationProgress progress_;
    const FrameCoordinates* frame_ = nullptr;
    const Build* build_ = nullptr;
    std::int16_t depthLimit_ = 1;
    int rows_ = 0;
    std::vector<std::uint16_t> depths_;  // every row of the frame
    std::vector<std::uint16_t> blankRow_;

    std::optional<FrameRows> job_;
    RowClient everyRowAtOnce_;
    BrowserThreadWait browserWait_;
    // The page's pool lives as long as the page: its workers are never ended.
    RowPool pool_{&browserWait_};
};

}  // namespace

// The pool's size comes from the page; `threads` has nothing to choose.
RowEngine& fastRowEngine(int /*threads*/) {
    static PoolRowEngine engine;
    return engine;
}
