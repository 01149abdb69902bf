/*
 * Hands jobs to detached threads through one queue guarded by one mutex. run() queues a job, then
 * wakes an idle thread or starts a new one. serve() takes jobs from the front and waits again
 * after each.
 */
#include "host/shared_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace host {
namespace {

class SharedThreads {
public:
    bool run(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        // A woken thread stays counted in idle_ until it gets the mutex, hence the comparison with
        // the whole queue: with one idle, a second job queued before it wakes finds 1 < 2 and
        // starts a thread.
        if (static_cast<std::size_t>(idle_) >= jobs_.size()) {
            ready_.notify_one();
            return true;
        }
        try {
            std::thread([this] { serve(); }).detach();
        } catch (const std::system_error&) {
            // The mutex has been held since the push, so the last job is still this one.
            jobs_.pop_back();
            return false;
        }
        return true;
    }

private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return !jobs_.empty(); });
            --idle_;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            // Destroys the job's captures before the mutex is taken again; a destructor that
            // queued a job under it would deadlock.
            job = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    int idle_ = 0;  // threads waiting for a job
};

}  // namespace

bool runOnSharedThread(std::function<void()> job) {
    // Never destroyed: its threads may still wait when the program ends.
    static SharedThreads* const threads = new SharedThreads;
    return threads->run(std::move(job));
}

}  // namespace host
