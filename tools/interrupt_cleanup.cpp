/*
 * Keeps a small table of file paths and unlinks those still listed when SIGINT, SIGTERM or SIGHUP
 * arrives, then lets the signal take its default effect.
 */
#include "tools/interrupt_cleanup.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// Fixed slots of plain characters: the handler may only read memory and call
// async-signal-safe functions.
constexpr int kSlots = 4;
constexpr std::size_t kPathBytes = 4096;
std::array<std::array<char, kPathBytes>, kSlots> paths{};
std::array<std::atomic<bool>, kSlots> used{};

extern "C" void onInterrupt(int signalNumber) {
    for (int i = 0; i < kSlots; ++i)
        if (used[static_cast<std::size_t>(i)].load()) unlink(paths[static_cast<std::size_t>(i)].data());
    // With the default action back, raising the signal again ends the process by that signal, so a
    // parent process still sees it as interrupted.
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

void removeOnInterrupt(const std::string& path) {
    // The terminating zero needs a byte too, so the longest path kept has 4095; a longer one is
    // not registered.
    if (path.size() >= kPathBytes) return;
    installOnce();
    for (int i = 0; i < kSlots; ++i) {
        auto& slot = used[static_cast<std::size_t>(i)];
        if (slot.load()) continue;
        // The path goes in before the flag is set, as the handler may run between the two and must
        // find a whole path.
        std::memcpy(paths[static_cast<std::size_t>(i)].data(), path.c_str(), path.size() + 1);
        slot.store(true);
        return;
    }
}

void forgetOnInterrupt(const std::string& path) {
    for (int i = 0; i < kSlots; ++i) {
        auto& slot = used[static_cast<std::size_t>(i)];
        if (slot.load() && path == paths[static_cast<std::size_t>(i)].data()) slot.store(false);
    }
}
