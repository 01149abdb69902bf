#include "host/interrupt_cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace host {

namespace {

std::atomic<bool> wanted{false};

// Fixed slots of plain characters: the handler may only read memory and call
// async-signal-safe functions. A slot is free, taken by a writer that is
// copying its path in (several outputs may be opened on several threads), or
// ready for the handler.
constexpr int kSlots = 4;
constexpr std::size_t kPathBytes = 4096;
enum SlotState : int { kFree, kTaken, kReady };
std::array<std::array<char, kPathBytes>, kSlots> paths{};
std::array<std::atomic<int>, kSlots> state{};

// Children that write into a temporary file: ended and waited for before
// the files go, so that none is written again after its removal.
constexpr int kChildSlots = 4;
std::array<std::atomic<pid_t>, kChildSlots> children{};

// Set as the handler starts: another thread that makes a temporary file
// while the handler waits for a child removes it itself.
std::atomic<bool> interrupted{false};

// Temporary files being made: between the file's creation and its slot the
// making thread blocks the interrupts, and the handler (on another thread)
// waits for it.
std::atomic<int> beingMade{0};
constexpr int kOpeningWaitSlices = 200;  // of 1 ms

extern "C" void onInterrupt(int signalNumber) {
    interrupted.store(true);
    for (int slice = 0; slice < kOpeningWaitSlices && beingMade.load() > 0; ++slice) {
        const timespec millisecond{0, 1000000};
        nanosleep(&millisecond, nullptr);
    }
    for (std::atomic<pid_t>& child : children) {
        const pid_t pid = child.exchange(0);
        if (pid <= 0) continue;
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    for (int i = 0; i < kSlots; ++i)
        if (state[static_cast<std::size_t>(i)].load() == kReady) unlink(paths[static_cast<std::size_t>(i)].data());
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installOnce() {
    static const bool installed = [] {
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, onInterrupt);
        return true;
    }();
    (void)installed;
}

}  // namespace

void removeTemporariesOnInterrupt() {
    installOnce();
    wanted.store(true);
}

bool temporariesRemovedOnInterrupt() { return wanted.load(); }

void removeOnInterrupt(const std::string& path) {
    if (path.size() >= kPathBytes) return;
    installOnce();
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!state[static_cast<std::size_t>(i)].compare_exchange_strong(expected, kTaken)) continue;
        std::memcpy(paths[static_cast<std::size_t>(i)].data(), path.c_str(), path.size() + 1);
        state[static_cast<std::size_t>(i)].store(kReady);
        if (interrupted.load()) unlink(path.c_str());
        return;
    }
}

void forgetOnInterrupt(const std::string& path) {
    for (int i = 0; i < kSlots; ++i) {
        int expected = kReady;
        if (state[static_cast<std::size_t>(i)].load() != kReady) continue;
        if (path != paths[static_cast<std::size_t>(i)].data()) continue;
        // Another thread may forget its own path at the same time: only one claims the slot.
        if (state[static_cast<std::size_t>(i)].compare_exchange_strong(expected, kTaken))
            state[static_cast<std::size_t>(i)].store(kFree);
        return;
    }
}

}  // namespace host

namespace host {

void endOnInterrupt(pid_t child) {
    installOnce();
    for (std::atomic<pid_t>& slot : children) {
        pid_t expected = 0;
        if (slot.compare_exchange_strong(expected, child)) return;
    }
}

void forgetChildOnInterrupt(pid_t child) {
    for (std::atomic<pid_t>& slot : children) {
        pid_t expected = child;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

}  // namespace host

namespace host {

int makeTemporaryFile(std::string& pattern) {
    if (!wanted.load()) return mkostemp(pattern.data(), O_CLOEXEC);
    sigset_t interrupts, previous;
    sigemptyset(&interrupts);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, s);
    pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
    beingMade.fetch_add(1);
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) removeOnInterrupt(pattern);
    beingMade.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}

}  // namespace host
