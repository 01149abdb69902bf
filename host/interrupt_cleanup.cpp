#include "host/interrupt_cleanup.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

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

extern "C" void onInterrupt(int signalNumber) {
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
