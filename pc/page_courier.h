// Hands printed pages to a shell command on a thread of its own, so that a
// command that is slow to read, or never reads, cannot stop the program.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pc {

class PageCourier {
public:
    struct Page {
        int number = 0;  // 1 for the first page of the run
        std::vector<std::uint8_t> bytes;
    };
    // What became of a page that did not reach its command.
    struct Undelivered {
        int number = 0;
        std::size_t bytes = 0;
        std::string reason;
    };

    explicit PageCourier(std::string command);
    ~PageCourier();  // abandons what is still queued (see finish)
    PageCourier(const PageCourier&) = delete;
    PageCourier& operator=(const PageCourier&) = delete;

    // Queues a page; false (and nothing queued) when too many pages are
    // waiting already (the queue is full).
    bool hand(Page page);
    // Waits up to `millis` of real time until every page queued so far is
    // delivered or has failed; true when nothing is left in hand.
    bool awaitAll(std::uint64_t millis);
    // The pages that failed since the last call.
    std::vector<Undelivered> takeFailures();
    // Waits up to `millis` for the queue, then gives up on the rest: every
    // page not delivered, failed or abandoned, in page order.
    std::vector<Undelivered> finish(std::uint64_t millis);
    // The pages handed over so far that are not finished yet (queued or being written).
    int pagesInHand();

    static constexpr std::size_t kMostWaiting = 32;

private:
    void run();
    // Runs the command once with `page` on its standard input; empty when the
    // command took the page and ended with status 0, else why not.
    std::string deliver(const Page& page);

    const std::string command;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Page> queue;
    bool writing = false;              // the thread holds a page
    std::atomic<bool> abandon{false};  // quit: stop writing and leave what is left
    int currentNumber = 0;             // the page being written, for reports
    std::size_t currentBytes = 0;
    std::vector<Undelivered> failures;
    std::thread thread;
};

}  // namespace pc
