/*
 * Counts keyboard polls as finished rows and passes them on to the inner backend. follow sets the
 * row total and restarts the count; nextEvent advances it.
 */
#include "tools/render_progress.h"

#include <unistd.h>

#include <cstdio>

namespace render {

ProgressBackend::ProgressBackend(pc::Backend& inner) : inner_(inner), terminal_(isatty(STDERR_FILENO) == 1) {}

ProgressBackend::~ProgressBackend() { follow(0); }

void ProgressBackend::follow(int rows) {
    if (rows_ > 0 && terminal_ && shownPercent_ >= 0) {
        std::fputs("\r                              \r", stderr);
        std::fflush(stderr);
    }
    rows_ = rows;
    done_ = 0;
    shownPercent_ = -1;
}

pc::InputEvent ProgressBackend::nextEvent(pc::InputNeed need) {
    // Polls that wait for input are not rows. The line is rewritten only when the percentage
    // changes: of 350 rows, row 1 shows 0% and row 4 the next, 1%.
    if (rows_ > 0 && need != pc::InputNeed::Waiting && done_ < rows_) {
        ++done_;
        const int percent = static_cast<int>(100LL * done_ / rows_);
        if (terminal_ && percent != shownPercent_) {
            shownPercent_ = percent;
            std::fprintf(stderr, "\rrendering: row %d of %d (%d%%)", done_, rows_, percent);
            std::fflush(stderr);
        }
    }
    return inner_.nextEvent(need);
}

}  // namespace render
