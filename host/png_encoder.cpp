// The PNG chunks are written here with zlib (signature, IHDR, pHYs, IDAT,
// IEND); libpng's writer cannot take a stream compressed elsewhere. Every
// piece is a raw deflate stream of its filtered rows ended by a sync flush
// (the last one by the final block), so the pieces join into one stream;
// their Adler-32 sums are combined for the zlib trailer, and the CRCs of
// their deflated bytes for the IDAT chunks that hold them.
//
// The caller's thread only cuts the rows into spans, one per piece they go
// into, and hands the whole batch over at once. A worker (one of the shared
// threads lent to the encoder, or a helper of the caller's) makes a span's
// rows in place, gives its last row to the next piece as that piece's row
// above, and whoever puts a piece's last missing row in place queues the
// piece for filtering and deflating (host/png_compressor.h). Rows are made
// before pieces are deflated, so the caller waits only for the rows; it then
// writes the deflated pieces in order. The pieces' buffers and the
// compressors' memory are allocated once, by the caller.
#include "host/png_encoder.h"

#include "host/large_buffer.h"
#include "host/png_compressor.h"
#include "host/shared_threads.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace host {
namespace {

// Filtered bytes per piece: large enough that a restarted compressor loses
// little, small enough that a 640 × 480 picture gives every core a piece.
constexpr std::size_t kPieceBytes = 64 * 1024;
// Wide rows are taken a few to a piece (up to kWidePieceBytes), since every
// piece costs its own hand-over, reset and flush.
constexpr int kWidePieceRows = 8;
constexpr std::size_t kWidePieceBytes = 256 * 1024;
constexpr int kMaxThreads = 64;
constexpr std::uint32_t kMaxSide = 0x7FFFFFFF;
// An IDAT chunk ends with the first piece that takes it past this, so that
// the chunks, like the pieces, depend on the pixels alone.
constexpr std::size_t kIdatBytes = 1 << 20;
// Pieces held at once, their rows and deflated bytes: as many as this holds
// (at least one a thread and one more), so that a batch of many pieces (a
// poster's band) and the deflating of the one before it fit.
constexpr std::size_t kInFlightBytes = 32 << 20;

void putBigEndian(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    putBigEndian(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

std::size_t roundUp(std::size_t bytes) { return (bytes + 63) & ~std::size_t{63}; }

}  // namespace

struct PngEncoder::State {
    struct Piece {
        int firstRow = 0;
        int rows = 0;    // rows of the piece
        int placed = 0;  // rows given to spans so far
        bool last = false;
        std::uint8_t* raw = nullptr;  // the row above, then the rows (in the encoder's memory)
        Deflated deflated;
        std::atomic<int> missing{0};  // rows, and the row above, not yet in place
        Piece* nextReady = nullptr;   // the queue of pieces to deflate
        uLong adler = 1;
        uLong crc = 0;  // of the deflated bytes
        std::size_t filteredLength = 0;
        bool done = false;    // deflated (guarded by the mutex)
        bool failed = false;  // guarded by the mutex
    };

    // Rows of one batch that go into one piece.
    struct Span {
        Piece* piece = nullptr;
        int inPiece = 0;  // the first row's place in the piece
        int first = 0;    // the first row's index in the call
        int rows = 0;
        Piece* next = nullptr;  // takes the span's last row as its row above
        bool keepLast = false;  // the last row is the row above of a piece to come
    };

    int wantedThreads = 1;  // as asked for
    int threads = 1;        // for this picture
    std::FILE* file = nullptr;
    PngLayout layout;
    std::size_t rowBytes = 0;
    int piecesRows = 1;
    int rowsTaken = 0;
    int piecesOpened = 0;  // rows of the pieces opened so far (the next piece's first row)
    bool failed = false;
    bool started = false;
    uLong adler = 1;
    bool headerDone = false;  // the zlib header is written
    Buffer idat;              // the IDAT chunk being gathered: length, type, data
    uLong idatCrc = 0;
    std::vector<std::uint8_t> previousRow;      // the last row of the last piece made whole
    std::deque<std::unique_ptr<Piece>> pieces;  // in order; the back one may still take rows
    std::vector<std::unique_ptr<Piece>> spare;  // written, their buffers kept for the next ones
    std::vector<Span> batch;                    // being cut
    // All the buffers the pieces and compressors use, allocated once for the
    // picture in one block on huge pages: a block of 4 KiB pages each, or
    // many blocks, cost a picture made on many threads milliseconds to fault
    // in and to give back.
    LargeBuffer memory;
    std::size_t pieceSlots = 0;  // pieces that may be held at once
    std::size_t slotBytes = 0;   // a piece's rows and deflated bytes
    std::size_t rawBytes = 0;
    std::size_t piecesMade = 0;
    std::uint8_t* slots = nullptr;  // the pieces' part of the memory
    // One per worker, then the caller's, each with its part of the memory.
    std::vector<std::unique_ptr<Compressor>> compressors;

    // Shared with the workers, guarded by the mutex.
    std::mutex mutex;
    std::condition_variable workReady;  // the workers wait here
    std::condition_variable progress;   // the caller waits here
    const RowMaker* maker = nullptr;
    std::vector<Span> spans;  // the batch being made
    std::size_t nextSpan = 0;
    std::size_t unmade = 0;  // spans of the batch not yet made
    bool makeFailed = false;
    Piece* readyFirst = nullptr;  // pieces whose rows are all in place
    Piece* readyLast = nullptr;
    int idleWorkers = 0;
    bool callerWaiting = false;
    bool onCaller = true;                      // no workers for this picture: everything on the caller's thread
    bool helped = false;                       // no workers of its own: other threads help
    std::uint64_t helperMark = 0;              // counts wakeHelpers()
    std::vector<Compressor*> freeCompressors;  // for helpers to borrow
    bool stopping = false;
    // Lent by the shared threads, each holding the state until it leaves
    // it: the encoder's end does not wait for them, and the last one gives
    // the memory back.
    std::size_t workers = 0;

    // Lets the workers go.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workReady.notify_all();
    }

    Compressor& callerCompressor() { return *compressors.back(); }

    void workerLoop(std::size_t index) {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            if (runOne(lock, compressors[index].get())) continue;
            ++idleWorkers;
            workReady.wait(lock);
            --idleWorkers;
        }
    }

    // Runs one task, rows to make before pieces to deflate, with `lock`
    // held on entry and exit; false when there is none. A helper (no
    // compressor of its own) borrows one for a piece.
    bool runOne(std::unique_lock<std::mutex>& lock, Compressor* compressor) {
        if (nextSpan < spans.size()) {
            const Span span = spans[nextSpan++];
            lock.unlock();
            makeSpan(span);
            lock.lock();
            return true;
        }
        if (readyFirst == nullptr) return false;
        const bool borrowed = compressor == nullptr;
        if (borrowed) {
            if (freeCompressors.empty()) return false;
            compressor = freeCompressors.back();
            freeCompressors.pop_back();
        }
        Piece* piece = takeReady();
        lock.unlock();
        deflatePiece(*piece, *compressor);
        lock.lock();
        if (borrowed) freeCompressors.push_back(compressor);
        return true;
    }

    // Whether a helper waiting since `mark` has something to do.
    bool workFor(std::uint64_t mark) const {
        const bool work = nextSpan < spans.size() || (readyFirst != nullptr && !freeCompressors.empty());
        return stopping || helperMark != mark || (helped && !onCaller && work);
    }

    // Starts the workers, and sets up every thread's compressor, at once, so
    // that they are ready by the time the first pieces are; fewer when the
    // system refuses more.
    void startWorkers(const std::shared_ptr<State>& self) {
        const std::size_t filtered = static_cast<std::size_t>(piecesRows) * (rowBytes + 1);
        // Threads of its own as asked for, or none beside helpers.
        const auto asked = static_cast<std::size_t>(threads > 1 ? threads : 0);
        const std::size_t wanted = helped ? 0 : asked;
        const std::size_t helpers = helped ? asked : 0;
        std::lock_guard<std::mutex> lock(mutex);
        // The workers take their compressors by number (those of an earlier,
        // larger picture too), the helpers borrow the next ones, the caller's
        // is the last one.
        const std::size_t owned = std::max(wanted, workers);
        const std::size_t count = owned + helpers + 1;
        const std::size_t compressorBytes = kZlibArenaBytes + roundUp(filtered);
        rawBytes = (static_cast<std::size_t>(piecesRows) + 1) * rowBytes;
        slotBytes = roundUp(rawBytes) + roundUp(deflatedRoom(filtered));
        const auto picturePieces = static_cast<std::size_t>((layout.height - 1) / piecesRows + 1);
        const std::size_t slotsHeld = std::max(kInFlightBytes / slotBytes, static_cast<std::size_t>(threads) + 1);
        pieceSlots = std::max<std::size_t>(2, std::min(slotsHeld, picturePieces));
        compressors.clear();
        freeCompressors.clear();
        const std::size_t bytes = count * compressorBytes + pieceSlots * slotBytes;
        if (bytes > memory.size()) {
            memory = LargeBuffer();
            memory = LargeBuffer(bytes);
        }
        for (std::size_t i = 0; i < count; ++i)
            compressors.push_back(std::make_unique<Compressor>(memory.data() + i * compressorBytes));
        slots = memory.data() + count * compressorBytes;
        piecesMade = 0;
        freeCompressors.reserve(helpers);
        for (std::size_t i = owned; i + 1 < count; ++i) freeCompressors.push_back(compressors[i].get());
        while (workers < wanted) {
            const std::size_t index = workers;
            if (!runOnSharedThread([self, index] { self->workerLoop(index); })) break;
            ++workers;
        }
        onCaller = threads <= 1 || workers + helpers == 0;
    }

    // Guarded by the mutex.
    Piece* takeReady() {
        Piece* piece = readyFirst;
        readyFirst = piece->nextReady;
        if (readyFirst == nullptr) readyLast = nullptr;
        piece->nextReady = nullptr;
        return piece;
    }

    // `count` more of the piece's rows (or its row above) are in place; the
    // one that completes it queues it, or deflates it when there are no
    // workers.
    void place(Piece& piece, int count) {
        if (piece.missing.fetch_sub(count, std::memory_order_acq_rel) != count) return;
        if (onCaller) {
            deflatePiece(piece, callerCompressor());
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (readyLast != nullptr) {
            readyLast->nextReady = &piece;
        } else {
            readyFirst = &piece;
        }
        readyLast = &piece;
        if (idleWorkers > 0) workReady.notify_one();
    }

    void makeSpan(const Span& span) {
        bool made = true;
        std::uint8_t* const raw = span.piece->raw;
        try {
            std::uint8_t* out = raw + (static_cast<std::size_t>(span.inPiece) + 1) * rowBytes;
            for (int r = 0; r < span.rows; ++r, out += rowBytes) (*maker)(span.first + r, out);
        } catch (...) {
            made = false;
        }
        const std::uint8_t* lastRow = raw + static_cast<std::size_t>(span.inPiece + span.rows) * rowBytes;
        if (span.next != nullptr) std::memcpy(span.next->raw, lastRow, rowBytes);
        if (span.keepLast) std::memcpy(previousRow.data(), lastRow, rowBytes);
        if (span.next != nullptr) place(*span.next, 1);
        place(*span.piece, span.rows);
        std::lock_guard<std::mutex> lock(mutex);
        if (!made) makeFailed = true;
        if (--unmade == 0 && callerWaiting) progress.notify_one();
    }

    void deflatePiece(Piece& piece, Compressor& compressor) {
        const std::size_t filteredRow = rowBytes + 1;
        const std::size_t length = filteredRow * static_cast<std::size_t>(piece.rows);
        std::uint8_t* filtered = compressor.filtered();
        for (int r = 0; r < piece.rows; ++r) {
            const std::uint8_t* row = piece.raw + (static_cast<std::size_t>(r) + 1) * rowBytes;
            filterRow(row, row - rowBytes, rowBytes, layout.channels, filtered + r * filteredRow);
        }
        const bool ok = compressor.compress(filtered, length, piece.last, piece.deflated);
        const uLong sum = adler32(adler32(0L, Z_NULL, 0), filtered, static_cast<uInt>(length));
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), piece.deflated.data(), static_cast<uInt>(piece.deflated.size));
        std::lock_guard<std::mutex> lock(mutex);
        piece.adler = sum;
        piece.crc = crc;
        piece.filteredLength = length;
        piece.failed = !ok;
        piece.done = true;
        if (callerWaiting) progress.notify_one();
    }

    // Makes the batch's spans on the workers, and on this thread as it
    // waits; returns once every row is made.
    void makeBatch(const RowMaker& make) {
        if (onCaller) {
            maker = &make;
            unmade = batch.size();
            for (const Span& span : batch) makeSpan(span);
            maker = nullptr;
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        maker = &make;
        spans.swap(batch);
        nextSpan = 0;
        unmade = spans.size();
        workReady.notify_all();
        while (unmade > 0) {
            if (nextSpan < spans.size()) {
                runOne(lock, &callerCompressor());
            } else {
                callerWaiting = true;
                progress.wait(lock);
                callerWaiting = false;
            }
        }
        maker = nullptr;
        spans.clear();
        nextSpan = 0;
    }

    bool writeAll(const void* data, std::size_t length) {
        return length == 0 || std::fwrite(data, 1, length, file) == length;
    }

    bool writeChunk(const char* type, const std::uint8_t* data, std::size_t length) {
        std::uint8_t head[8];
        putBigEndian(head, static_cast<std::uint32_t>(length));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(crc32(0L, Z_NULL, 0), head + 4, 4);
        if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
        std::uint8_t tail[4];
        putBigEndian(tail, static_cast<std::uint32_t>(crc));
        return writeAll(head, sizeof head) && writeAll(data, length) && writeAll(tail, sizeof tail);
    }

    // Adds `length` bytes, whose CRC is `crc`, to the IDAT chunk being gathered.
    void gather(const std::uint8_t* data, std::size_t length, uLong crc) {
        if (idat.size() == 0) {
            static const std::uint8_t head[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
            idat.append(head, sizeof head);
            idatCrc = crc32(crc32(0L, Z_NULL, 0), head + 4, 4);
        }
        idat.append(data, length);
        idatCrc = crc32_combine(idatCrc, crc, static_cast<z_off_t>(length));
    }
    void gather(const std::uint8_t* data, std::size_t length) {
        gather(data, length, crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(length)));
    }
    bool writeIdat() {
        putBigEndian(idat.data(), static_cast<std::uint32_t>(idat.size() - 8));
        std::uint8_t tail[4];
        putBigEndian(tail, static_cast<std::uint32_t>(idatCrc));
        idat.append(tail, sizeof tail);
        const bool ok = writeAll(idat.data(), idat.size());
        idat.resize(0);
        return ok;
    }

    // Writes the deflated pieces at the front, waiting for the front one
    // (and deflating queued pieces meanwhile) while more than `keep` pieces
    // are held.
    void writeFinished(std::size_t keep) {
        while (!pieces.empty()) {
            Piece& front = *pieces.front();
            if (front.placed < front.rows) return;
            {
                std::unique_lock<std::mutex> lock(mutex);
                while (!front.done) {
                    if (pieces.size() <= keep) return;
                    if (!runOne(lock, &callerCompressor())) {
                        callerWaiting = true;
                        progress.wait(lock);
                        callerWaiting = false;
                    }
                }
            }
            // A worker short of memory leaves its piece to this thread.
            if (front.failed) deflatePiece(front, callerCompressor());
            if (front.failed) failed = true;
            if (!failed) writePiece(front);
            spare.push_back(std::move(pieces.front()));
            pieces.pop_front();
        }
    }

    void writePiece(const Piece& piece) {
        try {
            gatherPiece(piece);
            if ((idat.size() - 8 >= kIdatBytes || piece.last) && !writeIdat()) failed = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    void gatherPiece(const Piece& piece) {
        if (!headerDone) {
            // Deflate, a 32 KiB window, FCHECK making the pair a multiple of 31.
            static const std::uint8_t zlibHeader[2] = {0x78, 0x01};
            gather(zlibHeader, sizeof zlibHeader);
            headerDone = true;
        }
        gather(piece.deflated.data(), piece.deflated.size, piece.crc);
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.filteredLength));
        if (piece.last) {
            std::uint8_t trailer[4];
            putBigEndian(trailer, static_cast<std::uint32_t>(adler));
            gather(trailer, sizeof trailer);
        }
    }

    // A piece for the next rows, its buffers those of a written one when
    // there is one.
    Piece& openPiece() {
        std::unique_ptr<Piece> piece;
        if (spare.empty()) {
            piece = std::make_unique<Piece>();
        } else {
            piece = std::move(spare.back());
            spare.pop_back();
        }
        piece->firstRow = piecesOpened;
        piece->rows = std::min(piecesRows, layout.height - piece->firstRow);
        piece->placed = 0;
        piece->last = piece->firstRow + piece->rows == layout.height;
        if (piece->raw == nullptr) {
            // A new piece, of which there are never more than slots.
            std::uint8_t* slot = slots + piecesMade++ * slotBytes;
            piece->raw = slot;
            piece->deflated.place = slot + roundUp(rawBytes);
            piece->deflated.room = slotBytes - roundUp(rawBytes);
        }
        piece->missing.store(piece->rows + 1, std::memory_order_relaxed);
        piece->nextReady = nullptr;
        piece->done = false;
        piece->failed = false;
        piecesOpened += piece->rows;
        pieces.push_back(std::move(piece));
        return *pieces.back();
    }

    // Cuts rows from `taken` on (counted in a call of `count`) into the
    // spans of a batch, opening pieces as they fill, up to `limit` pieces
    // held; writes finished pieces when that many are held before the batch
    // has any.
    void cutBatch(int count, int& taken, std::size_t limit) {
        batch.clear();
        while (taken < count) {
            Piece* back = pieces.empty() ? nullptr : pieces.back().get();
            if (back == nullptr || back->placed == back->rows) {
                if (pieces.size() >= limit) {
                    if (!batch.empty()) return;
                    writeFinished(limit - 1);
                    if (failed) return;
                    continue;
                }
                Piece& piece = openPiece();
                if (!batch.empty() && batch.back().piece == back) {
                    batch.back().next = &piece;
                } else {
                    // The row above was made in an earlier batch (or is the
                    // zeros above the picture).
                    std::memcpy(piece.raw, previousRow.data(), rowBytes);
                    piece.missing.fetch_sub(1, std::memory_order_relaxed);
                }
                back = &piece;
            }
            const int rows = std::min(back->rows - back->placed, count - taken);
            batch.push_back(Span{back, back->placed, taken, rows, nullptr, false});
            back->placed += rows;
            taken += rows;
        }
    }
};

PngEncoder::PngEncoder(int threads, PngWorkers workers) : state_(std::make_shared<State>()) {
    state_->helped = workers == PngWorkers::Helpers;
    int wanted = threads;
    if (wanted <= 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        wanted = cores > 0 ? static_cast<int>(cores) : 1;
    }
    state_->wantedThreads = std::min(wanted, kMaxThreads);
}

PngEncoder::~PngEncoder() { state_->stop(); }

int PngEncoder::pieceRows(std::size_t rowBytes) {
    const std::size_t filtered = rowBytes + 1;
    const std::size_t rows = kPieceBytes / filtered;
    if (rows >= static_cast<std::size_t>(kWidePieceRows)) return static_cast<int>(rows);
    return static_cast<int>(
        std::clamp<std::size_t>(kWidePieceBytes / filtered, 1, static_cast<std::size_t>(kWidePieceRows)));
}

bool PngEncoder::start(std::FILE* file, const PngLayout& layout) {
    State& s = *state_;
    s.file = file;
    s.layout = layout;
    s.started = false;
    // Pieces of an earlier picture left unfinished are let go once no
    // worker holds them.
    s.failed = true;
    s.writeFinished(0);
    if (file == nullptr || layout.width <= 0 || layout.height <= 0 || (layout.channels != 1 && layout.channels != 3) ||
        static_cast<std::uint32_t>(layout.width) > kMaxSide || static_cast<std::uint32_t>(layout.height) > kMaxSide ||
        static_cast<std::uint64_t>(layout.width) * layout.channels > (std::uint64_t{1} << 31))
        return false;
    s.rowBytes = static_cast<std::size_t>(layout.width) * layout.channels;
    s.piecesRows = pieceRows(s.rowBytes);
    // No more threads than pieces.
    const int pieces = (layout.height - 1) / s.piecesRows + 1;
    s.threads = std::min(s.wantedThreads, pieces);
    s.rowsTaken = 0;
    s.piecesOpened = 0;
    s.failed = false;
    s.makeFailed = false;
    s.adler = adler32(0L, Z_NULL, 0);
    s.headerDone = false;
    s.idat.resize(0);
    s.pieces.clear();
    s.spare.clear();
    try {
        s.previousRow.assign(s.rowBytes, 0);
        s.startWorkers(state_);
    } catch (const std::bad_alloc&) {
        return false;
    }

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(layout.width));
    putBigEndian(header, static_cast<std::uint32_t>(layout.height));
    header.push_back(8);                             // bits per sample
    header.push_back(layout.channels == 3 ? 2 : 0);  // truecolour or grey
    header.insert(header.end(), {0, 0, 0});          // deflate, adaptive filters, no interlace
    bool ok = s.writeAll(signature, sizeof signature) && s.writeChunk("IHDR", header.data(), header.size());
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
        return takeRows(count, make);
    } catch (const std::bad_alloc&) {
        state_->failed = true;
        return false;
    }
}

bool PngEncoder::writeRows(const std::uint8_t* rows, int count, std::size_t stride) {
    const std::size_t bytes = state_->rowBytes;
    return writeRows(count, [rows, stride, bytes](int index, std::uint8_t* out) {
        std::memcpy(out, rows + static_cast<std::size_t>(index) * stride, bytes);
    });
}

bool PngEncoder::takeRows(int count, const RowMaker& make) {
    State& s = *state_;
    if (!s.started || s.failed || count < 0 || count > s.layout.height - s.rowsTaken) {
        s.failed = true;
        return false;
    }
    // The rows in batches of as many pieces as may be in flight.
    const std::size_t limit = s.pieceSlots;
    for (int taken = 0; taken < count && !s.failed;) {
        try {
            s.cutBatch(count, taken, limit);
        } catch (const std::bad_alloc&) {
            // What was cut is still made, so that every piece opened gets
            // its rows or is never waited for.
            s.failed = true;
        }
        if (s.batch.empty()) break;
        State::Span& lastSpan = s.batch.back();
        lastSpan.keepLast = lastSpan.next == nullptr && lastSpan.piece->placed == lastSpan.piece->rows;
        s.makeBatch(make);
    }
    s.rowsTaken += count;
    if (s.makeFailed) s.failed = true;
    s.writeFinished(limit);
    return !s.failed;
}

bool PngEncoder::help() {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.helped && !s.onCaller && s.runOne(lock, nullptr);
}

std::uint64_t PngEncoder::helperMark() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->helperMark;
}

void PngEncoder::waitForWork(std::uint64_t mark) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.idleWorkers;
    s.workReady.wait(lock, [&] { return s.workFor(mark); });
    --s.idleWorkers;
}

void PngEncoder::wakeHelpers() {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.helperMark;
    }
    s.workReady.notify_all();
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
