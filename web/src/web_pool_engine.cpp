// The row engine of the web edition's threaded build, in the place of the
// native fast engine and in its order: a pool of worker threads (Web Workers
// sharing the program's memory) computes the rows of a generation ahead of
// the driver, in row order, with the build's fast kernels. The driver still
// takes the rows one by one on the program's own thread, which is the
// browser's: it appends each row's runs, draws it and looks at the keyboard
// as before. A browser's own thread may not block, so while the row it wants
// is not ready it looks again briefly and then gives the browser its turn.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "compute/engine/fast_engine.h"
#include "compute/fast_kernels.h"
#include "compute/row_engine.h"
#include "compute/row_through_kernels.h"
#include "pc/backends/web/web_backend.h"
#include "web/src/web_build.h"
#include "web/src/web_progress.h"

// The pool the page asked for (Module.vornaxPoolSize; its workers are loaded
// with the program, so that threads start at once).
EM_JS(int, vornax_js_pool_size, (), { return Module['vornaxPoolSize'] | 0; });
// The browser's turn, sleeping for about a millisecond (its own thread idles meanwhile).
EM_ASYNC_JS(void, vornax_js_nap, (), { await Module.vornaxPage.sleep(1); });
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

constexpr int kMaxWorkers = 16;
// How long the driver looks for its row before it gives the browser a turn.
constexpr double kSpinMs = 1.0;

class PoolRowEngine final : public RowEngine {
public:
    PoolRowEngine() : depths_(static_cast<std::size_t>(kMaxFrameColumns) * kMaxFrameRows, 0) {}

    void start(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit) override {
        if (running_) stop();
        growPool(std::clamp(vornax_js_pool_size(), 1, kMaxWorkers));

        std::unique_lock<std::mutex> lock(mutex_);
        frame_ = frame;
        frame_.columns = std::clamp(frame_.columns, 0, kMaxFrameColumns);
        frame_.rows = std::clamp(frame_.rows, 0, kMaxFrameRows);
        depthLimit_ = depthLimit;
        build_ = &build;
        if (build.fast != nullptr) {
            fixedKernel_ = web::fixedRowKernel();
            realKernel_ = build.fast->real;
        }
        for (std::atomic<bool>& ready : ready_) ready.store(false, std::memory_order_relaxed);
        nextRow_.store(0);
        cancelled_.store(false);
        running_ = true;
        progress_.start(frame_.rows);
        // Without fast kernels (or without workers) the driver computes each
        // row itself with the plain kernels.
        inline_ = build.fast == nullptr || workers_.empty();
        if (inline_) return;
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
        lock.unlock();
        workAvailable_.notify_all();
    }

    const std::uint16_t* row(int r) override {
        if (!running_ || r < 0 || r >= frame_.rows) return blankRow_.data();
        progress_.rowBegins(r);
        std::uint16_t* depths = rowDepths(r);
        if (inline_) {
            computeRowPlain(r, depths);
            return depths;
        }
        const std::atomic<bool>& ready = ready_[static_cast<std::size_t>(r)];
        while (!ready.load(std::memory_order_acquire)) {
            const std::int32_t seen = rowsDone_.load();
            const double since = emscripten_get_now();
            while (!ready.load(std::memory_order_acquire) && emscripten_get_now() - since < kSpinMs) {}
            if (ready.load(std::memory_order_acquire)) break;
            // The browser's turn also shows the rows drawn so far; its thread
            // sleeps meanwhile instead of spinning beside the workers.
            vornax_js_wait_change(&rowsDone_, seen);
        }
        return depths;
    }

    void stop() override {
        if (!running_) return;
        cancelled_.store(true);
        if (!inline_) {
            // The workers finish the row each is on: at most a row's time,
            // spent without blocking the browser's thread.
            while (busyWorkers() != 0) vornax_js_nap();
        }
        running_ = false;
        progress_.end();
    }

private:
    int busyWorkers() {
        std::lock_guard<std::mutex> lock(mutex_);
        return busy_;
    }

    // Adds workers up to `count`; keeps what exists when the browser refuses more.
    void growPool(int count) {
        while (static_cast<int>(workers_.size()) < count) {
            try {
                // A new worker waits for the next generation, not the one that ended.
                workers_.emplace_back([this, seen = generation_] { workerLoop(seen); });
                workers_.back().detach();
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    std::uint16_t* rowDepths(int r) { return depths_.data() + static_cast<std::size_t>(r) * kMaxFrameColumns; }

    void workerLoop(std::uint64_t seen) {
        std::array<double, kMaxFrameColumns> rowRealY{};
        std::array<Fixed28, kMaxFrameColumns> rowFixedY{};
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            workAvailable_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            lock.unlock();
            for (;;) {
                if (cancelled_.load()) break;
                const int r = nextRow_.fetch_add(1);
                if (r >= frame_.rows) break;
                computeRowFast(r, rowDepths(r), rowRealY, rowFixedY);
                ready_[static_cast<std::size_t>(r)].store(true, std::memory_order_release);
                rowsDone_.fetch_add(1);
                emscripten_futex_wake(&rowsDone_, INT_MAX);
            }
            lock.lock();
            --busy_;
        }
    }

    void computeRowFast(int r, std::uint16_t* depths, std::array<double, kMaxFrameColumns>& rowRealY,
                        std::array<Fixed28, kMaxFrameColumns>& rowFixedY) const {
        computeRowThroughKernels(frame_, r, fixedKernel_, realKernel_, depthLimit_, depths, rowRealY, rowFixedY);
    }

    void computeRowPlain(int r, std::uint16_t* depths) const {
        for (int j = 0; j < frame_.columns; ++j) {
            const auto column = static_cast<std::size_t>(j);
            const auto line = static_cast<std::size_t>(r);
            depths[j] = frame_.fixedPoint ? build_->depthFixed(frame_.fixedX[column], frame_.fixedY[line], depthLimit_)
                                          : build_->depthReal(frame_.realX[column], frame_.realY[line], depthLimit_);
            pc::web::yieldIfDue();
        }
    }

    // Driver side (the browser's thread only).
    bool running_ = false;
    bool inline_ = false;
    web::GenerationProgress progress_;

    // Fixed while a generation runs; written by start() under the mutex before
    // the workers are woken, read by them afterwards.
    FrameCoordinates frame_;
    const Build* build_ = nullptr;
    std::int16_t depthLimit_ = 1;
    FixedRowKernel fixedKernel_ = nullptr;
    RealRowKernel realKernel_ = nullptr;

    std::vector<std::uint16_t> depths_;  // one row of kMaxFrameColumns per picture row
    std::array<std::uint16_t, kMaxFrameColumns> blankRow_{};

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::vector<std::thread> workers_;                      // detached: they live as long as the page
    std::array<std::atomic<bool>, kMaxFrameRows> ready_{};  // row r is computed
    std::uint64_t generation_ = 0;                          // guarded by mutex_
    int busy_ = 0;                                          // guarded by mutex_
    std::atomic<int> nextRow_{0};
    std::atomic<std::int32_t> rowsDone_{0};  // counts up; the driver waits for it to change
    std::atomic<bool> cancelled_{false};
};

}  // namespace

// The pool's size comes from the page; `threads` has nothing to choose.
RowEngine& fastRowEngine(int /*threads*/) {
    static PoolRowEngine engine;
    return engine;
}
