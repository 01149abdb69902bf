#include "tools/poster_render.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "app/compute_settings.h"
#include "compute/fast_kernels.h"
#include "compute/frame_geometry.h"
#include "compute/frame_rows.h"
#include "compute/row_pool.h"
#include "host/large_buffer.h"
#include "tools/png_stream.h"

namespace {

// Bands open at once, each of at most half of kBandBytes and of kBandRows
// sample rows: four bands in the memory two larger ones took, so that the
// workers run further ahead of the writer.
constexpr int kBands = 4;
constexpr int kBandRows = 240;

// A band of sample rows: each sample's depth, sample row by sample row. The
// workers only write the depths; their colours are looked up on the PNG
// writer's threads.
struct Band {
    // In the run's sample memory, not zeroed: each worker first touches the
    // pages of the rows it writes, so that no thread spends the start
    // clearing megabytes for the others.
    std::uint16_t* samples = nullptr;
    int first = 0;  // the band's first sample row
    int sampleRows = 0;
};

// The poster's sample rows are computed by a row pool's workers
// (compute/row_pool.h), each taking the next whole row (all its columns) in
// order, through the kBands bands open at once: while this thread writes the
// oldest, the workers compute the next ones, and a worker whose row is in a
// band not yet open waits only for that (its kernel's lanes drain first, so
// that it never waits holding points of the band being written). No tile or
// band ends in a barrier that leaves cores idle.
class PosterRun final : public RowClient {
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
        for (std::size_t b = 0; b < kBands; ++b)
            bands_[b].samples = reinterpret_cast<std::uint16_t*>(sampleMemory_.data()) + b * bandSamples;
        // Every column's and row's coordinate, by the same additions as a
        // generation's.
        accumulateCoordinates(geometry_, job.fixedPoint, columns_, rows_, frame_);
        // Each depth's colour, for one look-up a pixel.
        for (std::size_t depth = 0; depth < rgbOfDepth_.size(); ++depth) {
            const auto& color = job.colors->srgb[job.colors->indexOfDepth[depth]];
            rgbOfDepth_[depth] = {color[0], color[1], color[2], 0};
        }
    }

    bool run(const std::string& path, std::string& error) {
        // When the workers take more than half the cores, they colour,
        // filter and deflate too, between rows, and the encoder has no
        // threads of its own to compete with them for the cores (a thread
        // woken onto a busy core may wait milliseconds for it); with fewer,
        // it has as many of its own on the cores left.
        const int wanted = std::clamp(workerCount(), 1, std::min(kMaxRowWorkers, rows_));
        const host::PngWorkers encoding = 2 * wanted > coreCount() ? host::PngWorkers::Helpers : host::PngWorkers::Own;
        if (!png_.open(path, job_.width, job_.height, wanted, error, encoding)) return false;
        for (int index = 0; index < std::min(bandCount_, kBands); ++index) openBand(index);
        // The bands' samples are a ring of kBands bands of rows.
        const DepthRows depths{reinterpret_cast<std::uint16_t*>(sampleMemory_.data()),
                               static_cast<std::size_t>(columns_), kBands * bandRows_};
        FrameRows rows(frame_, *job_.build, job_.maxDepth, chooseFrameKernels(*job_.build), depths);
        RowPool pool;
        if (pool.start(rows_, wanted, rows, *this) == 0) {
            error = "the system refused a thread for computing " + path;
            return false;
        }
        const bool written = writeBands(pool, error);
        if (!written) {
            failed_.store(true);
            pool.cancel();
        }
        handedOver_.store(true);
        png_.wakeHelpers();
        pool.finish();
        return written && png_.finish(error);
    }

    // The pool's questions: a row may start once its band is open; until
    // then, and before each row, the workers help the encoder.
    bool mayStart(int r) override { return bandOpen(r); }
    bool awaitStart(int r) override { return waitForBand(r); }
    void wakeWaiting() override { png_.wakeHelpers(); }
    void beforeRow() override {
        // The encoder's work first, so that the band being written is never
        // kept waiting for a row of a later one.
        while (png_.help()) {}
    }
    void workerFinished() override { helpToTheEnd(); }

private:
    static int coreCount() {
        const unsigned cores = std::thread::hardware_concurrency();
        return cores > 0 ? static_cast<int>(cores) : 1;
    }
    static int workerCount() { return engineSettings.threads > 0 ? engineSettings.threads : coreCount(); }

    Band& bandOf(int index) { return bands_[static_cast<std::size_t>(index % kBands)]; }

    // Gives band `index` its rows, then lets the workers in; its slot's
    // previous band is written by then.
    void openBand(int index) {
        Band& band = bandOf(index);
        band.first = index * bandRows_;
        band.sampleRows = std::min(bandRows_, rows_ - band.first);
        opened_.store(index + 1);
        png_.wakeHelpers();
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

    // Colours, filters and compresses each band on the stream's threads (or
    // the workers, as its helpers) as soon as its rows are in; this thread
    // only hands the bands over, writes the file and opens the band after
    // next in the slot it frees.
    bool writeBands(RowPool& pool, std::string& error) {
        const int n = job_.supersample;
        int written = 0;
        for (int index = 0; index < bandCount_; ++index) {
            Band& band = bandOf(index);
            const int last = band.first + band.sampleRows - 1;
            for (int r = band.first; r <= last; ++r) pool.waitForRows(r, last);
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
    FrameCoordinates frame_;  // every column's and row's coordinate
    int bandRows_ = 1;
    int bandCount_ = 1;
    PngStream png_;

    host::LargeBuffer sampleMemory_;  // the bands' samples
    std::array<Band, kBands> bands_;
    std::atomic<bool> failed_{false};      // the writing failed: the workers stop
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
