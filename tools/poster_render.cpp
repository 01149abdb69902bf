#include "tools/poster_render.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/compute_settings.h"
#include "compute/fast_kernels.h"
#include "compute/frame_geometry.h"
#include "compute/row_engine.h"
#include "host/large_buffer.h"
#include "tools/png_stream.h"

namespace {

// Bands open at once, each of at most half of kBandBytes and of kBandRows
// sample rows: four bands in the memory two larger ones took, so that the
// workers run further ahead of the writer.
constexpr int kBands = 4;
constexpr int kBandRows = 240;

// The columns of the sample grid in pieces of at most the engine's frame
// width: the coordinate at the start of each piece, so that every piece
// continues the additions exactly where the previous one ended.
class ColumnAxis {
public:
    ColumnAxis(const FrameGeometry& g, bool fixedPoint, int columns)
        : geometry_(g), fixedPoint_(fixedPoint), columns_(columns) {
        std::array<double, kMaxFrameColumns> real{};
        std::array<Fixed28, kMaxFrameColumns> fixed{};
        double x = g.x0;
        long double units = g.x0Units;
        for (int first = 0; first < columns; first += kMaxFrameColumns) {
            realStarts_.push_back(x);
            fixedStarts_.push_back(units);
            const int count = pieceWidth(pieces() - 1);
            if (fixedPoint) {
                units = accumulateFixedAxis(units, g.stepUnits, count, fixed.data());
            } else {
                x = accumulateRealAxis(x, g.step, count, real.data());
            }
        }
    }
    int pieces() const { return static_cast<int>(realStarts_.size()); }
    int pieceWidth(int piece) const { return std::min(kMaxFrameColumns, columns_ - piece * kMaxFrameColumns); }
    void fill(int piece, FrameCoordinates& frame) const {
        const auto p = static_cast<std::size_t>(piece);
        if (fixedPoint_) {
            accumulateFixedAxis(fixedStarts_[p], geometry_.stepUnits, pieceWidth(piece), frame.fixedX.data());
        } else {
            accumulateRealAxis(realStarts_[p], geometry_.step, pieceWidth(piece), frame.realX.data());
        }
    }

private:
    FrameGeometry geometry_;
    bool fixedPoint_;
    int columns_;
    std::vector<double> realStarts_;
    std::vector<long double> fixedStarts_;
};

// A band of sample rows: each sample's depth, sample row by sample row, and
// the rows' coordinates. The workers only write the depths; their colours
// are looked up on the PNG writer's threads.
struct Band {
    // In the run's sample memory, not zeroed: each worker first touches the
    // pages of the rows it writes, so that no thread spends the start
    // clearing megabytes for the others.
    std::uint16_t* samples = nullptr;
    std::vector<Fixed28> fixedY;
    std::vector<double> realY;
    int first = 0;  // the band's first sample row
    int sampleRows = 0;
    std::atomic<int> pending{0};  // rows not yet computed
};

// The poster's sample rows are computed by workers of its own, each taking
// the next whole row (all its columns) in order, through the kBands bands
// open at once: while this thread writes the oldest, the workers compute the
// next ones, and a worker whose row is in a band not yet open waits only for
// that. No tile or band ends in a barrier that leaves cores idle.
class PosterRun {
public:
    PosterRun(const PosterJob& job, const PosterProgress& progress)
        : job_(job),
          progress_(progress),
          columns_(job.width * job.supersample),
          rows_(job.height * job.supersample),
          geometry_(frameGeometry(job.centerX, job.centerY, job.frameLength, columns_, rows_)) {
        const int n = job.supersample;
        const std::int64_t rowBytes = columns_;
        const std::int64_t fit = std::max<std::int64_t>(1, kBandBytes / 2 / (rowBytes * n));  // pixel rows
        bandRows_ = static_cast<int>(std::min<std::int64_t>(fit, kBandRows / n)) * n;
        bandRows_ = std::max(bandRows_, n);
        bandCount_ = (rows_ - 1) / bandRows_ + 1;
        const std::size_t bandSamples = static_cast<std::size_t>(columns_) * bandRows_;
        sampleMemory_ = host::LargeBuffer(kBands * bandSamples * sizeof(std::uint16_t));
        for (std::size_t b = 0; b < kBands; ++b) {
            Band& band = bands_[b];
            band.samples = reinterpret_cast<std::uint16_t*>(sampleMemory_.data()) + b * bandSamples;
            band.fixedY.resize(job.fixedPoint ? static_cast<std::size_t>(bandRows_) : 0);
            band.realY.resize(job.fixedPoint ? 0 : static_cast<std::size_t>(bandRows_));
        }
        // The columns in pieces of the engine's frame width, each continuing
        // the additions where the previous one ended, as in a generation.
        const ColumnAxis axis(geometry_, job.fixedPoint, columns_);
        FrameCoordinates piece;
        fixedX_.resize(job.fixedPoint ? static_cast<std::size_t>(columns_) : 0);
        realX_.resize(job.fixedPoint ? 0 : static_cast<std::size_t>(columns_));
        for (int p = 0; p < axis.pieces(); ++p) {
            axis.fill(p, piece);
            const auto at = static_cast<std::size_t>(p) * kMaxFrameColumns;
            if (job.fixedPoint) {
                std::copy_n(piece.fixedX.begin(), axis.pieceWidth(p),
                            fixedX_.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                std::copy_n(piece.realX.begin(), axis.pieceWidth(p), realX_.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        nextY_ = geometry_.y0;
        nextYUnits_ = geometry_.y0Units;
        // Each depth's colour, for one look-up a pixel.
        for (std::size_t depth = 0; depth < rgbOfDepth_.size(); ++depth) {
            const auto& color = job.colors->srgb[job.colors->indexOfDepth[depth]];
            rgbOfDepth_[depth] = {color[0], color[1], color[2], 0};
        }
        if (job.build->fast != nullptr) {
            fixedKernel_ = chooseFixedKernel(*job.build->fast);
            fixedFeedKernel_ = chooseFixedFeedKernel(*job.build->fast);
            realKernel_ = job.build->fast->real;
        }
    }

    bool run(const std::string& path, std::string& error) {
        // When the workers take more than half the cores, they colour,
        // filter and deflate too, between rows, and the encoder has no
        // threads of its own to compete with them for the cores (a thread
        // woken onto a busy core may wait milliseconds for it); with fewer,
        // it has as many of its own on the cores left.
        const int wanted = std::clamp(workerCount(), 1, std::min(kMaxWorkers, rows_));
        const host::PngWorkers encoding = 2 * wanted > coreCount() ? host::PngWorkers::Helpers : host::PngWorkers::Own;
        if (!png_.open(path, job_.width, job_.height, wanted, error, encoding)) return false;
        for (int index = 0; index < std::min(bandCount_, kBands); ++index) openBand(index);
        std::vector<std::thread> workers;
        for (int i = 0; i < wanted; ++i) {
            try {
                workers.emplace_back([this] { computeRows(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        if (workers.empty()) {
            error = "the system refused a thread for computing " + path;
            return false;
        }
        const bool written = writeBands(error);
        if (!written) failed_.store(true);
        handedOver_.store(true);
        png_.wakeHelpers();
        for (std::thread& worker : workers) worker.join();
        return written && png_.finish(error);
    }

private:
    static constexpr int kMaxWorkers = 64;

    static int coreCount() {
        const unsigned cores = std::thread::hardware_concurrency();
        return cores > 0 ? static_cast<int>(cores) : 1;
    }
    static int workerCount() { return engineSettings.threads > 0 ? engineSettings.threads : coreCount(); }

    Band& bandOf(int index) { return bands_[static_cast<std::size_t>(index % kBands)]; }

    // Gives band `index` its rows and their coordinates, then lets the
    // workers in; its slot's previous band is written by then.
    void openBand(int index) {
        Band& band = bandOf(index);
        band.first = index * bandRows_;
        band.sampleRows = std::min(bandRows_, rows_ - band.first);
        if (job_.fixedPoint) {
            nextYUnits_ = accumulateFixedAxis(nextYUnits_, geometry_.stepUnits, band.sampleRows, band.fixedY.data());
        } else {
            nextY_ = accumulateRealAxis(nextY_, geometry_.step, band.sampleRows, band.realY.data());
        }
        band.pending.store(band.sampleRows);
        opened_.store(index + 1);
        png_.wakeHelpers();
    }

    // The next sample row in order; -1 when all are taken or the writing failed.
    int claimRow() {
        const int r = nextRow_.fetch_add(1);
        return r >= rows_ || failed_.load() ? -1 : r;
    }
    bool bandOpen(int r) const { return opened_.load() > r / bandRows_; }
    // Helps the encoder until row r's band is open; false when the writing failed.
    bool waitForBand(int r) {
        for (;;) {
            const std::uint64_t mark = png_.helperMark();
            if (failed_.load()) return false;
            if (bandOpen(r)) return true;
            if (!png_.help()) png_.waitForWork(mark);
        }
    }
    // Helps the encoder once every row is taken, until the last band is
    // handed over and nothing is left to do.
    void helpToTheEnd() {
        for (;;) {
            const std::uint64_t mark = png_.helperMark();
            if (png_.help()) continue;
            if (handedOver_.load()) return;
            png_.waitForWork(mark);
        }
    }

    void rowDone(int r) {
        Band& band = bandOf(r / bandRows_);
        if (band.pending.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lock(mutex_);
            changed_.notify_all();
        }
    }

    std::uint16_t* rowDepths(int r) {
        Band& band = bandOf(r / bandRows_);
        return band.samples + static_cast<std::size_t>(r - band.first) * columns_;
    }

    // The rows a worker takes, one after the other through runs of the
    // vector kernel, whose lanes go on into the next row as a row drains. A
    // row whose band is not open yet ends the run: its lanes drain first, so
    // that no worker waits for a band while it holds points of the band
    // being written.
    struct FedRows {
        PosterRun* run;
        std::vector<Fixed28>* rowY;
        int held = -1;         // taken, for the next run once its band is open
        bool pausing = false;  // this run takes no more rows
        static bool next(void* context, FixedPointFeed::Row& row) {
            auto* self = static_cast<FedRows*>(context);
            PosterRun& p = *self->run;
            if (self->pausing) return false;
            // The encoder's work first, so that the band being written is
            // never kept waiting for a row of a later one.
            while (p.png_.help()) {}
            const int r = self->held >= 0 ? std::exchange(self->held, -1) : p.claimRow();
            if (r < 0) return false;
            if (!p.bandOpen(r)) {
                self->held = r;
                self->pausing = true;
                return false;
            }
            const Band& band = p.bandOf(r / p.bandRows_);
            std::fill(self->rowY->begin(), self->rowY->end(), band.fixedY[static_cast<std::size_t>(r - band.first)]);
            row.cx = p.fixedX_.data();
            row.cy = self->rowY->data();
            row.count = p.columns_;
            row.depths = p.rowDepths(r);
            row.id = r;
            return true;
        }
        static void done(void* context, int r) { static_cast<FedRows*>(context)->run->rowDone(r); }
    };

    void computeRows() {
        std::vector<Fixed28> rowFixedY(job_.fixedPoint ? static_cast<std::size_t>(columns_) : 0);
        std::vector<double> rowRealY(job_.fixedPoint ? 0 : static_cast<std::size_t>(columns_));
        if (job_.fixedPoint && fixedFeedKernel_ != nullptr) {
            FedRows rows{this, &rowFixedY};
            do {
                rows.pausing = false;
                auto feed = std::make_unique<FixedPointFeed>();
                feed->nextRow = &FedRows::next;
                feed->rowDone = &FedRows::done;
                feed->context = &rows;
                fixedFeedKernel_(*feed, job_.maxDepth);
            } while (rows.held >= 0 && waitForBand(rows.held));
            helpToTheEnd();
            return;
        }
        for (int r = claimRow(); r >= 0 && waitForBand(r); r = claimRow()) {
            while (png_.help()) {}
            const Band& band = bandOf(r / bandRows_);
            const auto inBand = static_cast<std::size_t>(r - band.first);
            std::uint16_t* depths = rowDepths(r);
            if (job_.fixedPoint) {
                std::fill(rowFixedY.begin(), rowFixedY.end(), band.fixedY[inBand]);
            } else {
                std::fill(rowRealY.begin(), rowRealY.end(), band.realY[inBand]);
            }
            if (job_.build->fast == nullptr) {
                for (int j = 0; j < columns_; ++j) {
                    const auto column = static_cast<std::size_t>(j);
                    depths[j] = job_.fixedPoint ? job_.build->depthFixed(fixedX_[column], rowFixedY[0], job_.maxDepth)
                                                : job_.build->depthReal(realX_[column], rowRealY[0], job_.maxDepth);
                }
            } else if (job_.fixedPoint) {
                fixedKernel_(fixedX_.data(), rowFixedY.data(), columns_, job_.maxDepth, depths);
            } else {
                realKernel_(realX_.data(), rowRealY.data(), columns_, job_.maxDepth, depths);
            }
            rowDone(r);
        }
        helpToTheEnd();
    }

    // Colours, filters and compresses each band on the stream's threads (or
    // the workers, as its helpers) as soon as its rows are in; this thread
    // only hands the bands over, writes the file and opens the band after
    // next in the slot it frees.
    bool writeBands(std::string& error) {
        const int n = job_.supersample;
        int written = 0;
        for (int index = 0; index < bandCount_; ++index) {
            Band& band = bandOf(index);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return band.pending.load() == 0; });
            }
            const int pixelRows = band.sampleRows / n;
            const bool ok = png_.writeRows(
                pixelRows,
                [&](int pixelRow, std::uint8_t* rgb) {
                    const std::uint16_t* samples = band.samples + static_cast<std::size_t>(pixelRow) * n * columns_;
                    if (n == 1) {
                        colorRow(samples, rgb);
                    } else {
                        averageRow(samples, rgb);
                    }
                },
                error);
            if (!ok) return false;
            written += pixelRows;
            if (progress_) progress_(written, job_.height);
            if (index + kBands < bandCount_) openBand(index + kBands);
        }
        return true;
    }

    std::uint8_t pixelValue(std::uint16_t depth) const {
        return job_.colors->indexOfDepth[depth < kHistogramSize ? depth : kHistogramSize - 1];
    }

    // Four bytes stored a pixel, the fourth overwritten by the next pixel;
    // the last pixel's three bytes one by one, as the row may end its buffer.
    void colorRow(const std::uint16_t* samples, std::uint8_t* rgb) const {
        const int last = job_.width - 1;
        for (int x = 0; x < last; ++x, rgb += 3)
            std::memcpy(rgb, rgbOfDepth_[std::min<std::size_t>(samples[x], kHistogramSize - 1)].data(), 4);
        std::memcpy(rgb, rgbOfDepth_[std::min<std::size_t>(samples[last], kHistogramSize - 1)].data(), 3);
    }

    // N x N samples per pixel, averaged in linear light.
    void averageRow(const std::uint16_t* samples, std::uint8_t* rgb) const {
        const int n = job_.supersample;
        thread_local std::vector<float> sumsOfThread;
        sumsOfThread.assign(static_cast<std::size_t>(job_.width) * 3, 0.0f);
        float* sums = sumsOfThread.data();
        for (int sy = 0; sy < n; ++sy) {
            const std::uint16_t* line = samples + static_cast<std::size_t>(sy) * columns_;
            for (int x = 0; x < job_.width; ++x)
                for (int sx = 0; sx < n; ++sx) {
                    const auto& color = job_.colors->linear[pixelValue(line[x * n + sx])];
                    sums[3 * x] += color[0];
                    sums[3 * x + 1] += color[1];
                    sums[3 * x + 2] += color[2];
                }
        }
        const float scale = 1.0f / static_cast<float>(n * n);
        for (int i = 0; i < job_.width * 3; ++i) rgb[i] = encodeSrgb(sums[i] * scale);
    }

    const PosterJob& job_;
    const PosterProgress& progress_;
    int columns_;  // samples
    int rows_;
    FrameGeometry geometry_;
    std::vector<Fixed28> fixedX_;  // every column's coordinate
    std::vector<double> realX_;
    int bandRows_ = 1;
    int bandCount_ = 1;
    double nextY_ = 0.0;
    long double nextYUnits_ = 0;
    FixedRowKernel fixedKernel_ = nullptr;
    FixedFeedKernel fixedFeedKernel_ = nullptr;  // nullptr: row by row with fixedKernel_
    RealRowKernel realKernel_ = nullptr;
    PngStream png_;

    host::LargeBuffer sampleMemory_;  // the bands' samples
    std::array<Band, kBands> bands_;
    std::atomic<int> nextRow_{0};
    std::atomic<bool> failed_{false};  // the writing failed: the workers stop
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<int> opened_{0};           // bands opened so far
    std::atomic<bool> handedOver_{false};  // every band is with the encoder (or the writing failed)
    std::array<std::array<std::uint8_t, 4>, kHistogramSize> rgbOfDepth_{};  // sRGB and a spare byte
};

}  // namespace

long double posterStepUnits(const PosterJob& job) {
    const int n = job.supersample;
    return frameGeometry(job.centerX, job.centerY, job.frameLength, job.width * n, job.height * n).stepUnits;
}

bool renderPosterPng(const PosterJob& job, const std::string& path, const PosterProgress& progress,
                     std::string& error) {
    PosterRun run(job, progress);
    return run.run(path, error);
}
