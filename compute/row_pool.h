// The row pool: persistent worker threads that compute the rows of a run,
// handed out in row order (0, 1, 2, ...), each worker taking the next row as
// it is free. The fast engine, the web page's pool and the poster are thin
// adapters over it; a new client needs only what is described here.
//
// A run is three things:
//   - a RowJob, what a worker does with the rows it takes. A job either
//     computes one row at a time (RowByRow, a callable given the row index)
//     or, like the fixed-point feed (compute/frame_rows.h), keeps a vector
//     kernel running across rows: its lanes go on into the next row a worker
//     takes. A job takes rows with RowTaker::next() until it gives -1 and
//     reports each row with RowTaker::done(r) once all its values are in.
//     The job decides where a row's values go (any type, any width).
//   - a RowClient, when a row may start and what a worker does besides: the
//     defaults let every row start at once. For bounded look-ahead (a
//     streaming writer holds only a window of rows), use StreamWindow below
//     or override mayStart/awaitStart/wakeWaiting.
//   - the client's own thread (one thread: the one that calls start), which
//     waits for rows with waitForRows and ends the run with finish or stop.
//     Natively it blocks; a browser's own thread may not, so a RowPoolWait
//     given to the pool's constructor says how that thread waits instead.
//
// A worker's part of a run:
//     for (;;) {
//         job.work(taker, worker);   // until taker.next() gives -1
//         if no row is held back, or cancelled, or !client.awaitStart(held): break
//     }
//     client.workerFinished();
// taker.next() calls client.beforeRow(), takes the next row in order (or the
// one held back) and, when client.mayStart(r) says no, holds it back and
// gives -1 until the job returns: a vector kernel drains its lanes first, so
// that no worker waits while holding points of rows the client waits for.
//
// Ordering: everything a worker wrote for row r before done(r) is visible to
// the client's thread once waitForRows (or ready(r)) says row r is ready.
// cancel() lets no further row start (held rows are dropped) and wakes the
// workers waiting to start; waitForRows must not be called for rows a
// cancelled run will never compute.
//
// Sketch of a streaming client (rows of its own kernel, written in order
// while at most 64 rows are computed ahead):
//     RowPool pool;                       // its workers live as long as it
//     StreamWindow window(64);
//     RowByRow job([&](int r, int) { kernel(r, rowsRing[r % 64]); });
//     const int workers = pool.start(rows, threads, job, window);
//     if (workers == 0) ... compute on this thread ...
//     for (int r = 0; r < rows; ++r) {
//         pool.waitForRows(r, r);
//         write(rowsRing[r % 64]);        // on failure: pool.stop() (it closes the window too)
//         window.release(r + 1);          // row r's slot may be computed again
//     }
//     pool.finish();
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The most workers a pool runs, for every client.
constexpr int kMaxRowWorkers = 64;

class RowPool;

// The rows a worker takes, as a job sees them.
class RowTaker {
public:
    // The next row in order for this worker; -1 when there is none (all
    // taken, the run cancelled, or the next row may not start yet).
    int next();
    // Row r is complete: the client's thread may read it.
    void done(int r);

private:
    friend class RowPool;
    explicit RowTaker(RowPool& pool) : pool_(pool) {}
    RowPool& pool_;
    int held_ = -1;         // taken, but not allowed to start yet
    bool pausing_ = false;  // next() gives -1 until the job returns
};

// What the workers compute.
class RowJob {
public:
    virtual ~RowJob() = default;
    // Runs on each worker of a run (worker is 0 to workers - 1): computes the
    // rows `rows` hands out until it gives -1, reporting each with done().
    // Called again for the same worker after a row it held back may start.
    virtual void work(RowTaker& rows, int worker) = 0;
};

// A job of one row at a time: compute(r, worker) computes row r.
class RowByRow final : public RowJob {
public:
    explicit RowByRow(std::function<void(int row, int worker)> compute) : compute_(std::move(compute)) {}
    void work(RowTaker& rows, int worker) override {
        for (int r = rows.next(); r >= 0; r = rows.next()) {
            compute_(r, worker);
            rows.done(r);
        }
    }

private:
    std::function<void(int, int)> compute_;
};

// The client's side of a run; called on the workers. The defaults: every row
// may start at once, and workers do nothing besides the rows.
class RowClient {
public:
    virtual ~RowClient() = default;
    // Whether row r may start now.
    virtual bool mayStart(int /*r*/) { return true; }
    // Called on a worker that holds row r, which may not start yet, with no
    // work in flight: returns true once it may, false to end the worker's
    // part of the run. Must also return soon after wakeWaiting(). (The
    // default only yields: a client that overrides mayStart overrides this.)
    virtual bool awaitStart(int /*r*/) {
        std::this_thread::yield();
        return true;
    }
    // Wakes the workers in awaitStart (the run was cancelled).
    virtual void wakeWaiting() {}
    // Before each row a worker takes.
    virtual void beforeRow() {}
    // After a worker's last row of the run.
    virtual void workerFinished() {}
};

// Bounded look-ahead for a client that consumes the rows in order: row r may
// start once r < released + window. release() is called by the client's
// thread as it is done with rows; close() lets every waiting worker go (and
// end its part) when the client gives up. One window serves one run (a
// cancelled run closes it).
class StreamWindow final : public RowClient {
public:
    explicit StreamWindow(int window) : window_(window > 0 ? window : 1) {}
    // Rows 0 to rowsDone - 1 are consumed.
    void release(int rowsDone);
    void close();
    bool mayStart(int r) override { return r < released_.load() + window_; }
    bool awaitStart(int r) override;
    void wakeWaiting() override;

private:
    const int window_;
    std::atomic<int> released_{0};
    std::atomic<bool> closed_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
};

// How the client's thread waits where it may not block (a browser's own
// thread). Without one the pool blocks on its condition variables.
class RowPoolWait {
public:
    virtual ~RowPoolWait() = default;
    // Returns once finished() is true. `changes` counts up whenever a worker
    // completes a row or its part of a run; between looks the thread may give
    // its turn away until `changes` moves.
    virtual void waitUntil(const std::function<bool()>& finished, const std::atomic<std::int32_t>& changes) = 0;
    // A worker has counted `changes` up: wakes a thread waiting on it.
    virtual void changed(std::atomic<std::int32_t>& changes) = 0;
};

class RowPool {
public:
    explicit RowPool(RowPoolWait* wait = nullptr) : wait_(wait) {}
    ~RowPool();  // stops a run and ends the workers
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    // Starts a run of rows 0 to rows - 1 on `workers` workers (1 to
    // kMaxRowWorkers; the pool grows to that many and keeps them). Returns
    // the workers the run has: fewer when the system refuses threads, 0 when
    // there are none, and the run is then not started (the caller computes
    // the rows itself). A run still going is stopped first. `job` and
    // `client` must live until the run is finished.
    int start(int rows, int workers, RowJob& job, RowClient& client);
    // Whether row r (0 <= r < rows) of the run is complete.
    bool ready(int r) const { return ready_[static_cast<std::size_t>(r)].load(); }
    // Returns once row r is complete; when it is not yet, the thread sleeps
    // until row alsoReady (r <= alsoReady < rows) is complete too, so that a
    // client taking rows one by one wakes once per batch of rows, not once
    // per row.
    void waitForRows(int r, int alsoReady);
    // Lets no further row start and wakes the workers waiting to start.
    void cancel();
    // Returns once every worker has finished its part of the run.
    void finish();
    // cancel() and finish().
    void stop();
    bool running() const { return running_; }

private:
    friend class RowTaker;

    void growTo(int count);
    void workerLoop(int index, std::uint64_t seen);
    int claim();
    void markDone(int r);

    RowPoolWait* const wait_;
    bool running_ = false;  // the client's thread only

    // Fixed while a run goes; written by start() under the mutex before the
    // workers are woken.
    RowJob* job_ = nullptr;
    RowClient* client_ = nullptr;
    int rows_ = 0;
    std::unique_ptr<std::atomic<bool>[]> ready_;  // row r is complete
    std::size_t readyCapacity_ = 0;

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable rowReady_;
    std::condition_variable workersIdle_;
    std::vector<std::thread> workers_;
    std::uint64_t generation_ = 0;  // guarded by mutex_
    int participants_ = 0;          // guarded by mutex_
    std::atomic<int> busy_{0};      // workers still in the run
    bool shuttingDown_ = false;     // guarded by mutex_
    std::atomic<int> nextRow_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<int> rowWanted_{-1};        // the row the client's thread waits for
    std::atomic<int> alsoWanted_{-1};       // and the other one
    std::atomic<std::int32_t> changes_{0};  // for a RowPoolWait
};
