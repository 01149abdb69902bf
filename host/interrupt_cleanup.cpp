#include "host/interrupt_cleanup.h"

#include <unistd.h>

#include <array>
#include <atomic>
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

extern "C" void onInterrupt(int signalNumber) {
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
