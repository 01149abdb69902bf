// Progress of a long poster or flight on stderr, when stderr is a terminal:
// how far it is and, from the pace so far, how long it will take.
#pragma once

#include <chrono>
#include <string>

class TerminalProgress {
public:
    explicit TerminalProgress(std::string label);
    ~TerminalProgress();  // clears the line
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // `fraction` of the work is done; `what` says where (e.g. "row 5 of 40").
    void show(double fraction, const std::string& what);

private:
    std::string label_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
};
