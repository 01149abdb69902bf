/*
 * Keeps one status line on stderr up to date: each update returns to the start of the line, clears
 * it and writes it anew, and the destructor clears it if it was shown. Nothing is written unless
 * stderr is a terminal.
 */
#include "tools/poster_progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

std::string clockText(double seconds) {
    // Rounds to whole seconds before splitting, so 59.6 shows as 1:00 and 3725 as 1:02:05.
    const long total = static_cast<long>(seconds + 0.5);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

}  // namespace

TerminalProgress::TerminalProgress(std::string label)
    : label_(std::move(label)), terminal_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

void TerminalProgress::show(double fraction, const std::string& what) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    // A few updates a second are enough, and keep the terminal cheap.
    if (shown_ && now - lastShown_ < std::chrono::milliseconds(200) && fraction < 1.0) return;
    lastShown_ = now;
    shown_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string left = "estimating time left";
    // Assumes that the pace so far holds: 30 seconds for a quarter of the work leave 30 x 0.75 /
    // 0.25 = 90, shown as 1:30. A fraction of 0 would divide by zero, and the first half second
    // says little about the pace.
    if (fraction > 0.0 && elapsed > 0.5) left = clockText(elapsed * (1.0 - fraction) / fraction) + " left";
    std::fprintf(stderr, "\r\033[K%s: %s (%d%%), %s", label_.c_str(), what.c_str(), static_cast<int>(fraction * 100),
                 left.c_str());
    std::fflush(stderr);
}
