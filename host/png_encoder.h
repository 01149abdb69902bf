// 8-bit grey or RGB PNG files compressed on several threads. The rows are cut
// into pieces of a fixed number of rows (from the width alone); each piece is
// filtered and deflated on its own, and the pieces are joined into one zlib
// stream, so the bytes depend only on the pixels, never on the number of
// threads. Rows are taken in order, as they are made; memory holds the
// pieces in flight (up to 32 MiB of them, and at least one a thread and one
// more), whatever the picture's height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

namespace host {

struct PngLayout {
    int width = 0;
    int height = 0;
    int channels = 3;        // 1: grey, 3: RGB
    int pixelsPerMeter = 0;  // written as pHYs when above 0
};

// Who filters and deflates besides the caller: threads of the encoder's own,
// or threads of the caller's that call help() (as the poster's computing
// threads do between rows when they take every core, so that the two never
// compete for the cores).
enum class PngWorkers { Own, Helpers };

class PngEncoder {
public:
    // Makes row `index` (counted from the first row of the call) into `out`,
    // width × channels bytes; called on any of the encoder's threads, for
    // different rows at once.
    using RowMaker = std::function<void(int index, std::uint8_t* out)>;

    // `threads`: 0 for one per core; 1 compresses on the caller's thread.
    // With helpers, `threads` is how many there are (0: one per core).
    explicit PngEncoder(int threads = 0, PngWorkers workers = PngWorkers::Own);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // Writes the signature and header to `file`; false for a layout no PNG
    // can hold or a failed write.
    bool start(std::FILE* file, const PngLayout& layout);
    // The next `count` rows, made by `make` on the encoder's threads; returns
    // once they are made (the maker's data may then go), while the rows are
    // still being filtered and deflated.
    bool writeRows(int count, const RowMaker& make);
    // The next `count` rows, `stride` bytes apart.
    bool writeRows(const std::uint8_t* rows, int count, std::size_t stride);
    // Writes what remains once every row has come; false when rows are
    // missing or anything failed.
    bool finish();

    // For helpers, from any thread, until the encoder ends (every helper
    // out of these calls by then): help() runs one task here and says
    // whether there was one; waitForWork(mark) returns once there may be
    // work, or wakeHelpers() was called after helperMark() gave `mark` (for
    // helpers that also wait for work of their own). An encoder with threads
    // of its own leaves them nothing: help() is false, and waitForWork waits
    // for wakeHelpers() only.
    bool help();
    std::uint64_t helperMark() const;
    void waitForWork(std::uint64_t mark);
    void wakeHelpers();

    // Rows per independently compressed piece for pictures `rowBytes` wide.
    static int pieceRows(std::size_t rowBytes);

private:
    bool takeRows(int count, const RowMaker& make);

    struct State;
    std::shared_ptr<State> state_;  // shared with the workers until they leave
};

}  // namespace host
