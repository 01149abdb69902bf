// The PNG chunks are written here with zlib (signature, IHDR, pHYs, IDAT,
// IEND); libpng's writer cannot take a stream compressed elsewhere. Every
// piece is a raw deflate stream of its filtered rows ended by a sync flush
// (the last one by the final block), so the pieces join into one stream;
// their Adler-32 sums are combined for the zlib trailer.
#include "host/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace host {
namespace {

// Filtered bytes per piece: large enough that a restarted compressor loses
// little, small enough that a 640 × 480 picture gives every core a piece.
constexpr std::size_t kPieceBytes = 64 * 1024;
// Run-length matches on the filtered rows: pictures of few colours in long
// runs, where this is several times faster than the default and as small.
constexpr int kLevel = 6;
constexpr int kStrategy = Z_RLE;
constexpr int kMaxThreads = 64;
constexpr std::uint32_t kMaxSide = 0x7FFFFFFF;

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// One filtered row: the filter byte, then the bytes. A row equal to the one
// above becomes zeros (Up); any other the differences along the row (Sub),
// which turn the pictures' runs of one colour into runs of zeros. Cheaper
// than trying every filter, and within a few per cent of its size here.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int channels, std::uint8_t* out) {
    std::uint8_t* data = out + 1;
    if (std::memcmp(row, above, bytes) == 0) {
        out[0] = 2;
        std::memset(data, 0, bytes);
        return;
    }
    out[0] = 1;
    const auto c = static_cast<std::size_t>(channels);
    std::memcpy(data, row, std::min(c, bytes));
    for (std::size_t i = c; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(row[i] - row[i - c]);
}

// A compressor kept by each thread and reset for every piece.
class Deflater {
public:
    ~Deflater() {
        if (ready_) deflateEnd(&stream_);
    }
    // The raw deflate stream of `in`, ended by a sync flush or, for the last
    // piece, the final block; false when zlib fails (out of memory).
    bool compress(const std::uint8_t* in, std::size_t length, bool last, std::vector<std::uint8_t>& out) {
        if (!ready_) {
            std::memset(&stream_, 0, sizeof stream_);
            if (deflateInit2(&stream_, kLevel, Z_DEFLATED, -15, 8, kStrategy) != Z_OK) return false;
            ready_ = true;
        } else if (deflateReset(&stream_) != Z_OK) {
            return false;
        }
        out.resize(deflateBound(&stream_, static_cast<uLong>(length)) + 16);
        stream_.next_in = const_cast<Bytef*>(in);
        stream_.avail_in = static_cast<uInt>(length);
        std::size_t produced = 0;
        for (;;) {
            stream_.next_out = out.data() + produced;
            stream_.avail_out = static_cast<uInt>(out.size() - produced);
            const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
            produced = out.size() - stream_.avail_out;
            if (result == Z_STREAM_ERROR) return false;
            const bool complete = last ? result == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out > 0;
            if (complete) break;
            out.resize(out.size() * 2);
        }
        out.resize(produced);
        return true;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

Deflater& threadDeflater() {
    thread_local Deflater deflater;
    return deflater;
}

}  // namespace

struct PngEncoder::State {
    struct Piece {
        int firstRow = 0;
        int rows = 0;                   // rows made or being made
        bool last = false;              // holds the picture's last row
        bool submitted = false;         // handed to the workers for deflating
        std::vector<std::uint8_t> raw;  // the row before the piece, then its rows
        std::vector<std::uint8_t> deflated;
        uLong adler = 1;
        std::size_t filteredLength = 0;
        bool done = false;    // deflated (guarded by the mutex)
        bool failed = false;  // guarded by the mutex

        int capacity(std::size_t rowBytes) const { return static_cast<int>(raw.size() / rowBytes) - 1; }
    };

    int wantedThreads = 1;  // as asked for
    int threads = 1;        // for this picture
    std::FILE* file = nullptr;
    PngLayout layout;
    std::size_t rowBytes = 0;
    int piecesRows = 1;
    int rowsTaken = 0;
    bool failed = false;
    bool started = false;
    uLong adler = 1;
    std::vector<std::uint8_t> previousRow;      // the last row taken so far
    std::deque<std::unique_ptr<Piece>> pieces;  // in order; the back one may still take rows
    std::vector<std::unique_ptr<Piece>> spare;  // written, their buffers kept for the next ones
    bool headerDone = false;                    // the zlib header is written

    // The workers and their tasks.
    std::mutex mutex;
    std::condition_variable taskReady;
    std::condition_variable taskDone;
    std::deque<std::function<void()>> tasks;
    std::vector<std::thread> workers;
    bool stopping = false;

    ~State() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        taskReady.notify_all();
        for (std::thread& worker : workers) worker.join();
    }

    void workerLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            taskReady.wait(lock, [&] { return stopping || !tasks.empty(); });
            if (tasks.empty()) return;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    // Starts the workers for this picture at once, so that they are up by
    // the time the first pieces are; fewer when the system refuses more.
    void startWorkers() {
        if (threads <= 1) return;
        std::lock_guard<std::mutex> lock(mutex);
        while (static_cast<int>(workers.size()) < threads) {
            try {
                workers.emplace_back([this] { workerLoop(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    // Runs the `batch` on the workers, or here when there are none. One
    // hand-over for the whole batch: a wake-up per task lets the woken
    // workers push this thread, the one that feeds them, off its core.
    void postAll(std::vector<std::function<void()>>& batch) {
        bool here = threads <= 1;
        if (!here) {
            std::lock_guard<std::mutex> lock(mutex);
            here = workers.empty();
            if (!here)
                for (std::function<void()>& task : batch) tasks.push_back(std::move(task));
        }
        if (here) {
            for (std::function<void()>& task : batch) task();
        } else {
            taskReady.notify_all();
        }
        batch.clear();
    }

    void deflatePiece(Piece& piece) {
        bool ok = false;
        uLong sum = 1;
        std::size_t length = 0;
        try {
            const std::size_t filteredRow = rowBytes + 1;
            // Kept by the thread: a fresh buffer a piece costs its zeroing and page faults.
            thread_local std::vector<std::uint8_t> filtered;
            filtered.resize(filteredRow * static_cast<std::size_t>(piece.rows));
            for (int r = 0; r < piece.rows; ++r) {
                const std::uint8_t* row = piece.raw.data() + (static_cast<std::size_t>(r) + 1) * rowBytes;
                filterRow(row, row - rowBytes, rowBytes, layout.channels, filtered.data() + r * filteredRow);
            }
            ok = threadDeflater().compress(filtered.data(), filtered.size(), piece.last, piece.deflated);
            sum = adler32(adler32(0L, Z_NULL, 0), filtered.data(), static_cast<uInt>(filtered.size()));
            length = filtered.size();
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        std::lock_guard<std::mutex> lock(mutex);
        piece.adler = sum;
        piece.filteredLength = length;
        piece.failed = !ok;
        piece.done = true;
        taskDone.notify_all();
    }

    // A chunk whose data is the bytes of `parts` in order.
    struct Bytes {
        const std::uint8_t* data;
        std::size_t length;
    };
    bool writeChunk(const char* type, std::initializer_list<Bytes> parts) {
        std::size_t length = 0;
        for (const Bytes& part : parts) length += part.length;
        std::uint8_t head[8];
        for (int i = 0; i < 4; ++i) head[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(crc32(0L, Z_NULL, 0), head + 4, 4);
        bool ok = std::fwrite(head, 1, sizeof head, file) == sizeof head;
        for (const Bytes& part : parts) {
            if (part.length == 0) continue;
            crc = crc32(crc, part.data, static_cast<uInt>(part.length));
            ok = ok && std::fwrite(part.data, 1, part.length, file) == part.length;
        }
        std::uint8_t tail[4];
        for (int i = 0; i < 4; ++i) tail[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        return ok && std::fwrite(tail, 1, sizeof tail, file) == sizeof tail;
    }
    bool writeChunk(const char* type, const std::uint8_t* data, std::size_t length) {
        return writeChunk(type, {Bytes{data, length}});
    }

    // Writes the deflated pieces at the front as IDAT chunks, waiting for
    // the front one while more than `keep` pieces are held.
    void writeFinished(std::size_t keep) {
        while (!pieces.empty()) {
            Piece& front = *pieces.front();
            if (!front.submitted) return;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!front.done && pieces.size() <= keep) return;
                taskDone.wait(lock, [&] { return front.done; });
            }
            // A worker short of memory (many threads in a small address
            // space) leaves its piece to this thread.
            if (front.failed) deflatePiece(front);
            if (front.failed) failed = true;
            // Deflate, a 32 KiB window, FCHECK making the pair a multiple of 31.
            static const std::uint8_t zlibHeader[2] = {0x78, 0x01};
            const Bytes header{zlibHeader, headerDone ? 0u : sizeof zlibHeader};
            headerDone = true;
            adler = adler32_combine(adler, front.adler, static_cast<z_off_t>(front.filteredLength));
            std::uint8_t trailer[4];
            for (int i = 0; i < 4; ++i) trailer[i] = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
            const Bytes sum{trailer, front.last ? sizeof trailer : 0u};
            if (!failed && !writeChunk("IDAT", {header, Bytes{front.deflated.data(), front.deflated.size()}, sum}))
                failed = true;
            spare.push_back(std::move(pieces.front()));
            pieces.pop_front();
        }
    }

    std::size_t inFlightLimit() const { return static_cast<std::size_t>(std::max(2, 4 * threads)); }
};

PngEncoder::PngEncoder(int threads) : state_(std::make_unique<State>()) {
    int wanted = threads;
    if (wanted <= 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        wanted = cores > 0 ? static_cast<int>(cores) : 1;
    }
    state_->wantedThreads = std::min(wanted, kMaxThreads);
}

PngEncoder::~PngEncoder() = default;

int PngEncoder::pieceRows(std::size_t rowBytes) {
    return static_cast<int>(std::max<std::size_t>(1, kPieceBytes / (rowBytes + 1)));
}

bool PngEncoder::start(std::FILE* file, const PngLayout& layout) {
    State& s = *state_;
    s.file = file;
    s.layout = layout;
    s.started = false;
    if (file == nullptr || layout.width <= 0 || layout.height <= 0 || (layout.channels != 1 && layout.channels != 3) ||
        static_cast<std::uint32_t>(layout.width) > kMaxSide || static_cast<std::uint32_t>(layout.height) > kMaxSide ||
        static_cast<std::uint64_t>(layout.width) * layout.channels > (std::uint64_t{1} << 31))
        return false;
    s.rowBytes = static_cast<std::size_t>(layout.width) * layout.channels;
    s.piecesRows = pieceRows(s.rowBytes);
    // No more threads than pieces.
    const int pieces = (layout.height - 1) / s.piecesRows + 1;
    s.threads = std::min(s.wantedThreads, pieces);
    s.startWorkers();
    s.rowsTaken = 0;
    s.failed = false;
    s.adler = adler32(0L, Z_NULL, 0);
    s.previousRow.assign(s.rowBytes, 0);
    s.pieces.clear();
    s.spare.clear();
    s.headerDone = false;

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(layout.width));
    putBigEndian(header, static_cast<std::uint32_t>(layout.height));
    header.push_back(8);                             // bits per sample
    header.push_back(layout.channels == 3 ? 2 : 0);  // truecolour or grey
    header.insert(header.end(), {0, 0, 0});          // deflate, adaptive filters, no interlace
    bool ok = std::fwrite(signature, 1, sizeof signature, file) == sizeof signature &&
              s.writeChunk("IHDR", header.data(), header.size());
    if (ok && layout.pixelsPerMeter > 0) {
        std::vector<std::uint8_t> phys;
        putBigEndian(phys, static_cast<std::uint32_t>(layout.pixelsPerMeter));
        putBigEndian(phys, static_cast<std::uint32_t>(layout.pixelsPerMeter));
        phys.push_back(1);  // per metre
        ok = s.writeChunk("pHYs", phys.data(), phys.size());
    }
    s.started = ok;
    s.failed = !ok;
    return ok;
}

bool PngEncoder::writeRows(int count, const RowMaker& make) {
    try {
        return takeRows(count, make, false);
    } catch (const std::bad_alloc&) {
        state_->failed = true;
        return false;
    }
}

bool PngEncoder::takeRows(int count, const RowMaker& make, bool makeHere) {
    State& s = *state_;
    if (!s.started || s.failed || count < 0 || count > s.layout.height - s.rowsTaken) {
        s.failed = true;
        return false;
    }
    if (count == 0) return true;
    // Give the rows their places, opening pieces as they fill.
    struct Span {
        State::Piece* piece;
        int inPiece;  // first row of the span within the piece
        int first;    // first row of the span within the call
        int rows;
        bool opened;  // the piece begins in this call
    };
    std::vector<Span> spans;
    for (int taken = 0; taken < count;) {
        if (s.pieces.empty() || s.pieces.back()->rows == s.pieces.back()->capacity(s.rowBytes)) {
            std::unique_ptr<State::Piece> piece;
            if (s.spare.empty()) {
                piece = std::make_unique<State::Piece>();
            } else {
                piece = std::move(s.spare.back());
                s.spare.pop_back();
                std::vector<std::uint8_t> raw = std::move(piece->raw), deflated = std::move(piece->deflated);
                *piece = State::Piece{};
                piece->raw = std::move(raw);
                piece->deflated = std::move(deflated);
            }
            piece->firstRow = s.rowsTaken + taken;
            const int rows = std::min(s.piecesRows, s.layout.height - piece->firstRow);
            piece->last = piece->firstRow + rows == s.layout.height;
            piece->raw.resize((static_cast<std::size_t>(rows) + 1) * s.rowBytes);
            s.pieces.push_back(std::move(piece));
            spans.push_back({s.pieces.back().get(), 0, taken, 0, true});
        } else {
            spans.push_back({s.pieces.back().get(), s.pieces.back()->rows, taken, 0, false});
        }
        State::Piece& piece = *s.pieces.back();
        const int room = piece.capacity(s.rowBytes) - piece.rows;
        const int rows = std::min(room, count - taken);
        spans.back().rows = rows;
        piece.rows += rows;
        taken += rows;
    }

    // Make the rows on the workers and wait for them: a few consecutive
    // spans to a task, two tasks a thread, since a span of a wide picture is
    // only a row or two and a task per span costs more in hand-overs than
    // the rows take.
    const int spanCount = static_cast<int>(spans.size());
    const int perTask = std::max(1, spanCount / (2 * s.threads));
    int pending = (spanCount + perTask - 1) / perTask;
    bool madeAll = true;
    std::vector<std::function<void()>> batch;
    for (int firstSpan = 0; firstSpan < spanCount; firstSpan += perTask) {
        const int endSpan = std::min(spanCount, firstSpan + perTask);
        const auto makeSpans = [&s, &make, &pending, &madeAll, &spans, firstSpan, endSpan] {
            bool made = true;
            try {
                for (int i = firstSpan; i < endSpan; ++i) {
                    const Span& span = spans[static_cast<std::size_t>(i)];
                    std::uint8_t* out =
                        span.piece->raw.data() + (static_cast<std::size_t>(span.inPiece) + 1) * s.rowBytes;
                    for (int r = 0; r < span.rows; ++r, out += s.rowBytes) make(span.first + r, out);
                }
            } catch (const std::bad_alloc&) {
                made = false;
            }
            std::lock_guard<std::mutex> lock(s.mutex);
            madeAll = madeAll && made;
            if (--pending == 0) s.taskDone.notify_all();
        };
        if (makeHere) {
            makeSpans();
        } else {
            batch.emplace_back(makeSpans);
        }
    }
    s.postAll(batch);
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.taskDone.wait(lock, [&] { return pending == 0; });
    }
    if (!madeAll) s.failed = true;

    // Each piece opened here starts from the row before it, then every full
    // piece is deflated.
    const std::uint8_t* before = s.previousRow.data();
    for (const Span& span : spans) {
        State::Piece& piece = *span.piece;
        if (span.opened) std::memcpy(piece.raw.data(), before, s.rowBytes);
        before = piece.raw.data() + static_cast<std::size_t>(span.inPiece + span.rows) * s.rowBytes;
    }
    std::memcpy(s.previousRow.data(), before, s.rowBytes);
    s.rowsTaken += count;
    // The full pieces are deflated a few to a task, in order, for the same
    // reason.
    std::vector<State::Piece*> full;
    for (const Span& span : spans) {
        State::Piece* piece = span.piece;
        if (piece->rows == piece->capacity(s.rowBytes) && !piece->submitted) {
            piece->submitted = true;
            full.push_back(piece);
        }
    }
    const std::size_t piecesPerTask = std::max<std::size_t>(1, full.size() / (2 * static_cast<std::size_t>(s.threads)));
    for (std::size_t first = 0; first < full.size(); first += piecesPerTask) {
        std::vector<State::Piece*> group(
            full.begin() + static_cast<std::ptrdiff_t>(first),
            full.begin() + static_cast<std::ptrdiff_t>(std::min(full.size(), first + piecesPerTask)));
        batch.emplace_back([&s, group = std::move(group)] {
            for (State::Piece* piece : group) s.deflatePiece(*piece);
        });
    }
    s.postAll(batch);
    s.writeFinished(s.inFlightLimit());
    return !s.failed;
}

bool PngEncoder::writeRows(const std::uint8_t* rows, int count, std::size_t stride) {
    const std::size_t bytes = state_->rowBytes;
    // Copies are quicker here than handed to the workers.
    try {
        return takeRows(
            count,
            [rows, stride, bytes](int index, std::uint8_t* out) {
                std::memcpy(out, rows + static_cast<std::size_t>(index) * stride, bytes);
            },
            true);
    } catch (const std::bad_alloc&) {
        state_->failed = true;
        return false;
    }
}

bool PngEncoder::finish() {
    State& s = *state_;
    if (!s.started || s.rowsTaken != s.layout.height) s.failed = true;
    s.writeFinished(0);
    // A piece left unfinished by missing rows is never deflated.
    if (!s.pieces.empty()) s.failed = true;
    s.pieces.clear();
    if (!s.failed && !s.writeChunk("IEND", nullptr, 0)) s.failed = true;
    s.started = false;
    return !s.failed;
}

}  // namespace host
