/*
 * Hands the rows of a run to persistent threads and lets one client thread wait for them. start()
 * publishes the job under mutex_ and raises generation_; the woken workers claim rows from a
 * shared counter through a RowTaker and mark them in ready_, which waitForRows() watches.
 * StreamWindow holds workers back until the client releases rows. The job and client must outlive
 * the run, and busy_ reaching zero is the sign that no worker still uses them.
 */
#include "compute/row_pool.h"

#include <algorithm>
#include <system_error>

int RowTaker::next() {
    if (pausing_) return -1;
    RowClient& client = *pool_.client_;
    client.beforeRow();
    // A held row goes first: its number has already left the counter, so no other worker would
    // ever compute it.
    const int r = held_ >= 0 ? std::exchange(held_, -1) : pool_.claim();
    if (r < 0) return -1;
    if (!client.mayStart(r)) {
        held_ = r;
        pausing_ = true;
        return -1;
    }
    return r;
}

void RowTaker::done(int r) { pool_.markDone(r); }

void StreamWindow::release(int rowsDone) {
    {
        // Stored under the mutex so that a worker between its check and its sleep in awaitStart()
        // can't miss the notification. With a window of 64, release(1) lets row 64 start.
        std::lock_guard<std::mutex> lock(mutex_);
        released_.store(rowsDone);
    }
    changed_.notify_all();
}

void StreamWindow::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_.store(true);
    }
    changed_.notify_all();
}

bool StreamWindow::awaitStart(int r) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_.load() || mayStart(r); });
    // A closed window wins even when row r has come within reach.
    return !closed_.load();
}

void StreamWindow::wakeWaiting() { close(); }

RowPool::~RowPool() {
    stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shuttingDown_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

int RowPool::start(int rows, int workers, RowJob& job, RowClient& client) {
    if (running_) stop();
    growTo(std::clamp(workers, 1, kMaxRowWorkers));
    if (workers_.empty()) return 0;
    rows = std::max(rows, 0);
    const auto count = static_cast<std::size_t>(rows);
    if (count > readyCapacity_) {
        // No run is going: the workers see the new flags once woken below.
        ready_ = std::make_unique<std::atomic<bool>[]>(count);
        readyCapacity_ = count;
    }
    for (std::size_t r = 0; r < count; ++r) ready_[r].store(false, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    client_ = &client;
    rows_ = rows;
    nextRow_.store(0);
    cancelled_.store(false);
    // Limited to the threads that exist, as growTo() may fall short. Threads beyond the count
    // sleep on: with 8 threads and 3 workers, only indices 0 to 2 join and busy_ starts at 3.
    participants_ = std::min(std::clamp(workers, 1, kMaxRowWorkers), static_cast<int>(workers_.size()));
    busy_.store(participants_);
    ++generation_;
    const int participants = participants_;
    lock.unlock();
    workAvailable_.notify_all();
    running_ = true;
    return participants;
}

void RowPool::growTo(int count) {
    while (static_cast<int>(workers_.size()) < count) {
        const int index = static_cast<int>(workers_.size());
        try {
            // A new worker waits for the next run, not one that is over.
            workers_.emplace_back([this, index, seen = generation_] { workerLoop(index, seen); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

void RowPool::workerLoop(int index, std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workAvailable_.wait(lock, [&] { return shuttingDown_ || (generation_ != seen && index < participants_); });
        if (shuttingDown_) return;
        seen = generation_;
        RowJob& job = *job_;
        RowClient& client = *client_;
        lock.unlock();
        RowTaker taker(*this);
        for (;;) {
            job.work(taker, index);
            if (taker.held_ < 0 || cancelled_.load()) break;
            taker.pausing_ = false;
            if (!client.awaitStart(taker.held_)) break;
        }
        // Must come before busy_ drops: after that finish() may return and the client may be
        // destroyed.
        client.workerFinished();
        lock.lock();
        if (busy_.fetch_sub(1) == 1) workersIdle_.notify_all();
        if (wait_ != nullptr) {
            changes_.fetch_add(1);
            wait_->changed(changes_);
        }
    }
}

int RowPool::claim() {
    if (cancelled_.load()) return -1;
    // A failed claim raises the counter too, so it runs on past rows_ until start() resets it.
    const int r = nextRow_.fetch_add(1);
    return r < rows_ ? r : -1;
}

void RowPool::markDone(int r) {
    ready_[static_cast<std::size_t>(r)].store(true);
    if (wait_ != nullptr) {
        changes_.fetch_add(1);
        wait_->changed(changes_);
        return;
    }
    // Both sides use sequentially consistent order: either this worker sees
    // the client's thread waiting for row r, or that thread sees the row.
    if (rowWanted_.load() == r || alsoWanted_.load() == r) {
        // Taking the mutex once orders this notification after the wait has begun.
        { std::lock_guard<std::mutex> guard(mutex_); }
        rowReady_.notify_all();
    }
}

void RowPool::waitForRows(int r, int alsoReady) {
    if (ready(r)) return;
    if (wait_ != nullptr) {
        wait_->waitUntil([&] { return ready(r) && ready(alsoReady); }, changes_);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // For r = 4 and alsoReady = 7, markDone() notifies on those two rows only, and the check below
    // keeps the thread asleep until both are complete.
    rowWanted_.store(r);
    alsoWanted_.store(alsoReady);
    rowReady_.wait(lock, [&] { return ready(r) && ready(alsoReady); });
    rowWanted_.store(-1);
    alsoWanted_.store(-1);
}

void RowPool::cancel() {
    if (!running_) return;
    cancelled_.store(true);
    client_->wakeWaiting();
}

void RowPool::finish() {
    if (!running_) return;
    if (wait_ != nullptr) {
        wait_->waitUntil([&] { return busy_.load() == 0; }, changes_);
    } else {
        std::unique_lock<std::mutex> lock(mutex_);
        workersIdle_.wait(lock, [&] { return busy_.load() == 0; });
    }
    running_ = false;
}

void RowPool::stop() {
    // Without the cancel, finish() would wait for all the remaining rows, and without end for a
    // worker held back by a window that only this thread releases.
    cancel();
    finish();
}
