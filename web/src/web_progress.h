// The progress of a long generation, for the page's status line (never the
// emulated display): once a generation has run for 2 s, the rows done and an
// estimate of the time left, at most twice a second.
#pragma once

namespace web {

class GenerationProgress {
public:
    void start(int rows);
    // The driver takes row r: rows 0 to r - 1 are done.
    void rowBegins(int r);
    // The generation is over (complete or aborted).
    void end();

private:
    int rows_ = 0;
    double startedMs_ = 0;
    double shownMs_ = 0;
    bool shown_ = false;
};

}  // namespace web
