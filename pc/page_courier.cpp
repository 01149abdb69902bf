#include "pc/page_courier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "host/interrupt_cleanup.h"

extern char** environ;

namespace pc {

namespace {
// How often a writer blocked on a full pipe, or waiting for the command to
// end, looks whether the program is quitting.
constexpr int kLookMillis = 20;

pid_t startCommand(const std::string& command, int& input) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_init(&attributes);
    // The writer blocks SIGPIPE and the program ignores it; the command gets the usual default.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // A process group of its own, so that a page given up is ended with
    // everything the command started (`sleep 6; lp`), not just its shell.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = -1;
    const int result = posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    if (result != 0) {
        close(ends[1]);
        return -1;
    }
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    input = ends[1];
    // An interrupt that ends the program ends the command first (a window
    // takes its interrupts as a close, which ends the command at the quit).
    if (host::temporariesRemovedOnInterrupt()) host::endOnInterrupt(-child);
    return child;
}

// A page given up never reaches the printer later: the command's group is
// ended and its shell waited for before the page is reported undelivered.
void endCommand(pid_t child) {
    kill(-child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    host::forgetChildOnInterrupt(-child);
}
}  // namespace

// The thread is the last member declared, so the mutex, queue and flags exist before run() touches
// them.
PageCourier::PageCourier(std::string command) : command(std::move(command)), thread([this] { run(); }) {}

PageCourier::~PageCourier() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that run() cannot miss the wake-up between testing its condition
        // and going to sleep.
        abandon = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
}

bool PageCourier::hand(Page page) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The page being written is not counted here, so 32 may wait while a 33rd is in delivery.
        if (queue.size() >= kMostWaiting) return false;
        queue.push_back(std::move(page));
    }
    changed.notify_all();
    return true;
}

int PageCourier::pagesInHand() {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(queue.size()) + (writing ? 1 : 0);
}

bool PageCourier::awaitAll(std::uint64_t millis) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(millis), [this] { return queue.empty() && !writing; });
}

std::vector<PageCourier::Undelivered> PageCourier::takeFailures() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Undelivered> taken;
    taken.swap(failures);
    return taken;
}

std::vector<PageCourier::Undelivered> PageCourier::finish(std::uint64_t millis) {
    awaitAll(millis);
    {
        std::lock_guard<std::mutex> lock(mutex);
        abandon = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
    // The thread is gone: what it held and what it never started are lost.
    std::vector<Undelivered> lost = takeFailures();
    // After the join no lock is needed. Queued pages have later numbers than those that failed, so
    // appending them keeps page order.
    for (const Page& page : queue) lost.push_back({page.number, page.bytes.size(), "not started before the end"});
    queue.clear();
    return lost;
}

void PageCourier::run() {
    // A command that closes its input gives this thread EPIPE, never a SIGPIPE
    // that would end the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return abandon || !queue.empty(); });
        if (abandon) return;
        Page page = std::move(queue.front());
        queue.pop_front();
        // Set under the same lock as the pop, so awaitAll() never sees an empty queue while a page
        // is still on its way.
        writing = true;
        currentNumber = page.number;
        currentBytes = page.bytes.size();
        // Delivery can take long; without the lock held, hand() and the polls go on meanwhile.
        lock.unlock();
        std::string reason = deliver(page);
        lock.lock();
        writing = false;
        if (!reason.empty()) failures.push_back({page.number, page.bytes.size(), std::move(reason)});
        changed.notify_all();
    }
}

std::string PageCourier::deliver(const Page& page) {
    int input = -1;
    const pid_t child = startCommand(command, input);
    if (child < 0) return "the command could not be started";
    std::size_t done = 0;
    bool taken = true;
    while (done < page.bytes.size()) {
        if (abandon) {
            close(input);
            endCommand(child);
            return "still being handed over at the end (the command did not read it)";
        }
        const ssize_t n = write(input, page.bytes.data() + done, page.bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd ready{input, POLLOUT, 0};
            poll(&ready, 1, kLookMillis);
        } else {
            taken = false;  // the command closed its input before the page's end
            break;
        }
    }
    close(input);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) {
            endCommand(child);
            return "the command's end could not be seen";
        }
        if (abandon) {
            endCommand(child);
            return "handed over, but the command had not ended at the end";
        }
        usleep(kLookMillis * 1000);
    }
    host::forgetChildOnInterrupt(-child);
    if (WIFSIGNALED(status)) return "the command was ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return "the command ended with status " + std::to_string(WEXITSTATUS(status));
    }
    if (!taken) return "the command did not read the whole page";
    return {};
}

}  // namespace pc
