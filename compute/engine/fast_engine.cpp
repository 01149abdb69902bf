// The fast row engine: a pool of worker threads, started once and kept,
// computes the rows of a generation ahead of the driver, in order of row
// number, with the build's fast kernels. The driver still asks for the rows
// one by one and does everything else itself, so runs, drawing and key polling
// happen exactly as with the plain engine; row(r) only waits until row r is
// ready. The workers read nothing but the engine's own copy of the frame and
// write nothing but the engine's own row buffers.
#include "compute/engine/fast_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "compute/fast_kernels.h"
#include "compute/row_through_kernels.h"

namespace {

constexpr int kMaxWorkers = 64;
// Rows the driver lets the workers finish before it wakes again.
constexpr int kWakeBatch = 8;

class FastRowEngine final : public RowEngine {
public:
    FastRowEngine() : depths_(static_cast<std::size_t>(kMaxFrameColumns) * kMaxFrameRows, 0) {}

    ~FastRowEngine() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            shuttingDown_ = true;
            cancelled_.store(true);
        }
        workAvailable_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    void start(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit) override {
        if (running_) stop();
        const int wanted = std::clamp(workerCount(), 1, kMaxWorkers);
        growPool(wanted);

        std::unique_lock<std::mutex> lock(mutex_);
        frame_ = frame;
        frame_.columns = std::clamp(frame_.columns, 0, kMaxFrameColumns);
        frame_.rows = std::clamp(frame_.rows, 0, kMaxFrameRows);
        depthLimit_ = depthLimit;
        build_ = &build;
        fixedFeedKernel_ = nullptr;
        if (build.fast != nullptr) {
            fixedKernel_ = chooseFixedKernel(*build.fast);
            fixedFeedKernel_ = chooseFixedFeedKernel(*build.fast);
            realKernel_ = build.fast->real;
        }
        for (std::atomic<bool>& ready : ready_) ready.store(false, std::memory_order_relaxed);
        rowWanted_.store(-1);
        nextRow_.store(0);
        cancelled_.store(false);
        running_ = true;
        // Without fast kernels (or without threads) rows are computed on demand
        // in the driver's thread with the plain kernels.
        inline_ = build.fast == nullptr || workers_.empty();
        if (inline_) return;
        participants_ = std::min<int>(wanted, static_cast<int>(workers_.size()));
        busy_ = participants_;
        ++generation_;
        lock.unlock();
        workAvailable_.notify_all();
    }

    const std::uint16_t* row(int r) override {
        if (!running_ || r < 0 || r >= frame_.rows) return blankRow_.data();
        std::uint16_t* depths = rowDepths(r);
        if (inline_) {
            computeRowPlain(r, depths);
            return depths;
        }
        std::atomic<bool>& ready = ready_[static_cast<std::size_t>(r)];
        if (ready.load()) return depths;
        // Once the driver has caught up with the workers it sleeps until a
        // batch of rows is ready, not just the next one: one wake-up per
        // batch instead of a context switch per row. The workers that finish
        // row r or the batch's last row look at the rows the driver waits for
        // after marking their row ready; both sides use sequentially
        // consistent order, so either a worker sees the driver waiting or the
        // driver sees the row.
        const int last = std::min(r + kWakeBatch - 1, frame_.rows - 1);
        std::atomic<bool>& lastReady = ready_[static_cast<std::size_t>(last)];
        std::unique_lock<std::mutex> lock(mutex_);
        rowWanted_.store(r);
        batchEndWanted_.store(last);
        rowReady_.wait(lock, [&] { return ready.load() && lastReady.load(); });
        rowWanted_.store(-1);
        batchEndWanted_.store(-1);
        return depths;
    }

    void useThreads(int threads) { threads_ = threads; }

    void stop() override {
        if (!running_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        cancelled_.store(true);
        workersIdle_.wait(lock, [&] { return busy_ == 0; });
        running_ = false;
    }

private:
    int workerCount() const {
        if (threads_ > 0) return threads_;
        const unsigned cores = std::thread::hardware_concurrency();
        return cores > 0 ? static_cast<int>(cores) : 1;
    }

    // Adds workers up to `count`; keeps what exists when the system refuses more.
    void growPool(int count) {
        while (static_cast<int>(workers_.size()) < count) {
            const int index = static_cast<int>(workers_.size());
            try {
                workers_.emplace_back([this, index] { workerLoop(index); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    std::uint16_t* rowDepths(int r) { return depths_.data() + static_cast<std::size_t>(r) * kMaxFrameColumns; }

    void workerLoop(int index) {
        std::uint64_t seen = 0;
        std::array<double, kMaxFrameColumns> rowRealY{};
        std::array<Fixed28, kMaxFrameColumns> rowFixedY{};
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            workAvailable_.wait(lock, [&] { return shuttingDown_ || (generation_ != seen && index < participants_); });
            if (shuttingDown_) return;
            seen = generation_;
            lock.unlock();
            if (frame_.fixedPoint && fixedFeedKernel_ != nullptr) {
                computeRowsFed(rowFixedY);
            } else {
                for (;;) {
                    const int r = takeRow();
                    if (r < 0) break;
                    computeRowFast(r, rowDepths(r), rowRealY, rowFixedY);
                    markReady(r);
                }
            }
            lock.lock();
            if (--busy_ == 0) workersIdle_.notify_all();
        }
    }

    // The next row in order for this worker; −1 when there is none or the
    // generation was stopped.
    int takeRow() {
        if (cancelled_.load()) return -1;
        const int r = nextRow_.fetch_add(1);
        return r < frame_.rows ? r : -1;
    }

    void markReady(int r) {
        ready_[static_cast<std::size_t>(r)].store(true);
        if (rowWanted_.load() == r || batchEndWanted_.load() == r) {
            // Taking the mutex once orders this notification after the
            // driver's wait has begun.
            { std::lock_guard<std::mutex> guard(mutex_); }
            rowReady_.notify_all();
        }
    }

    // The rows this worker takes, in order, through one run of the vector
    // kernel: when a row's points are all in the lanes, the lanes that finish
    // take the next row's, and each row is ready once its last depth is in.
    struct FedRows {
        FastRowEngine* engine;
        std::array<Fixed28, kMaxFrameColumns>* rowFixedY;
        static bool next(void* context, FixedPointFeed::Row& row) {
            auto* self = static_cast<FedRows*>(context);
            FastRowEngine& e = *self->engine;
            const int r = e.takeRow();
            if (r < 0) return false;
            // The previous row's points are all taken: its y may go.
            std::fill_n(self->rowFixedY->begin(), e.frame_.columns, e.frame_.fixedY[static_cast<std::size_t>(r)]);
            row.cx = e.frame_.fixedX.data();
            row.cy = self->rowFixedY->data();
            row.count = e.frame_.columns;
            row.depths = e.rowDepths(r);
            row.id = r;
            return true;
        }
        static void done(void* context, int r) { static_cast<FedRows*>(context)->engine->markReady(r); }
    };

    void computeRowsFed(std::array<Fixed28, kMaxFrameColumns>& rowFixedY) {
        FedRows rows{this, &rowFixedY};
        auto feed = std::make_unique<FixedPointFeed>();
        feed->nextRow = &FedRows::next;
        feed->rowDone = &FedRows::done;
        feed->context = &rows;
        fixedFeedKernel_(*feed, depthLimit_);
    }

    void computeRowFast(int r, std::uint16_t* depths, std::array<double, kMaxFrameColumns>& rowRealY,
                        std::array<Fixed28, kMaxFrameColumns>& rowFixedY) const {
        computeRowThroughKernels(frame_, r, fixedKernel_, realKernel_, depthLimit_, depths, rowRealY, rowFixedY);
    }

    // The driver's thread, plain kernels.
    void computeRowPlain(int r, std::uint16_t* depths) const {
        for (int j = 0; j < frame_.columns; ++j) {
            const auto column = static_cast<std::size_t>(j);
            const auto line = static_cast<std::size_t>(r);
            depths[j] = frame_.fixedPoint ? build_->depthFixed(frame_.fixedX[column], frame_.fixedY[line], depthLimit_)
                                          : build_->depthReal(frame_.realX[column], frame_.realY[line], depthLimit_);
        }
    }

    // Driver side (touched only by the driver's thread).
    int threads_ = 0;  // workers wanted; 0: one per core
    bool running_ = false;
    bool inline_ = false;

    // Fixed while a generation runs; written by start() under the mutex before
    // the workers are woken, read by them afterwards.
    FrameCoordinates frame_;
    const Build* build_ = nullptr;
    std::int16_t depthLimit_ = 1;
    FixedRowKernel fixedKernel_ = nullptr;
    FixedFeedKernel fixedFeedKernel_ = nullptr;  // nullptr: row by row with fixedKernel_
    RealRowKernel realKernel_ = nullptr;

    std::vector<std::uint16_t> depths_;  // one row of kMaxFrameColumns per picture row
    std::array<std::uint16_t, kMaxFrameColumns> blankRow_{};

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable rowReady_;
    std::condition_variable workersIdle_;
    std::vector<std::thread> workers_;
    std::array<std::atomic<bool>, kMaxFrameRows> ready_{};  // row r is computed
    std::atomic<int> rowWanted_{-1};                        // the row the driver waits for
    std::atomic<int> batchEndWanted_{-1};                   // and the last row of its batch
    std::uint64_t generation_ = 0;                          // guarded by mutex_
    int participants_ = 0;                                  // guarded by mutex_
    int busy_ = 0;                                          // guarded by mutex_
    bool shuttingDown_ = false;                             // guarded by mutex_
    std::atomic<int> nextRow_{0};
    std::atomic<bool> cancelled_{false};
};

}  // namespace

RowEngine& fastRowEngine(int threads) {
    static FastRowEngine engine;
    engine.useThreads(threads);
    return engine;
}
