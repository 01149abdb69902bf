#include "tools/poster_render.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/compute_settings.h"
#include "compute/engine/fast_engine.h"
#include "compute/frame_geometry.h"
#include "compute/row_engine.h"
#include "tools/png_stream.h"

namespace {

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

// A band of sample rows: each sample's depth, sample row by sample row. The
// driver only copies the engine's rows in; their colours are looked up on
// the writer's threads.
struct Band {
    std::vector<std::uint16_t> samples;
    int sampleRows = 0;
    bool full = false;  // computed, not yet written
};

class PosterRun {
public:
    PosterRun(const PosterJob& job, const PosterProgress& progress)
        : job_(job),
          progress_(progress),
          columns_(job.width * job.supersample),
          rows_(job.height * job.supersample),
          geometry_(frameGeometry(job.centerX, job.centerY, job.frameLength, columns_, rows_)),
          axis_(geometry_, job.fixedPoint, columns_),
          frame_(std::make_unique<FrameCoordinates>()) {
        const int n = job.supersample;
        const std::int64_t rowBytes = columns_;
        const std::int64_t fit = std::max<std::int64_t>(1, kBandBytes / (rowBytes * n));  // pixel rows
        bandRows_ = static_cast<int>(std::min<std::int64_t>(fit, kMaxFrameRows / n)) * n;
        bandRows_ = std::max(bandRows_, n);
        for (Band& band : bands_) band.samples.resize(static_cast<std::size_t>(columns_) * bandRows_);
        frame_->fixedPoint = job.fixedPoint;
        nextY_ = geometry_.y0;
        nextYUnits_ = geometry_.y0Units;
    }

    bool run(const std::string& path, std::string& error) {
        if (!png_.open(path, job_.width, job_.height, engineSettings.threads, error)) return false;
        std::thread writer;
        try {
            writer = std::thread([this] { writeBands(); });
        } catch (const std::system_error&) {
            error = "the system refused a thread for writing " + path;
            return false;
        }
        RowEngine& engine = fastRowEngine(engineSettings.threads);
        for (int first = 0, index = 0; first < rows_; first += bandRows_, ++index) {
            Band& band = bands_[index % 2];
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return !band.full || failed_; });
                if (failed_) break;
            }
            band.sampleRows = std::min(bandRows_, rows_ - first);
            computeBand(engine, band);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                band.full = true;
            }
            changed_.notify_all();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            computed_ = true;
        }
        changed_.notify_all();
        writer.join();
        if (failed_) {
            error = writeError_;
            return false;
        }
        return png_.finish(error);
    }

private:
    void computeBand(RowEngine& engine, Band& band) {
        const int rows = band.sampleRows;
        frame_->rows = rows;
        if (job_.fixedPoint) {
            nextYUnits_ = accumulateFixedAxis(nextYUnits_, geometry_.stepUnits, rows, frame_->fixedY.data());
        } else {
            nextY_ = accumulateRealAxis(nextY_, geometry_.step, rows, frame_->realY.data());
        }
        for (int piece = 0; piece < axis_.pieces(); ++piece) {
            const int width = axis_.pieceWidth(piece);
            frame_->columns = width;
            axis_.fill(piece, *frame_);
            engine.start(*frame_, *job_.build, job_.maxDepth);
            // Waiting once for the tile's last row, instead of batch by batch,
            // saves the workers and this thread a wake-up per batch; the rows
            // are then copied as they are, all or nearly all ready.
            engine.row(rows - 1);
            std::uint16_t* out = band.samples.data() + static_cast<std::size_t>(piece) * kMaxFrameColumns;
            for (int r = 0; r < rows; ++r, out += columns_) std::copy_n(engine.row(r), width, out);
            engine.stop();
        }
    }

    // Colours, filters and compresses each band on the stream's threads;
    // this thread only hands the bands over and writes the file.
    void writeBands() {
        const int n = job_.supersample;
        int written = 0;
        for (int index = 0;; ++index) {
            Band& band = bands_[index % 2];
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return band.full || computed_; });
                if (!band.full) return;
            }
            const int pixelRows = band.sampleRows / n;
            std::string error;
            const bool ok = png_.writeRows(
                pixelRows,
                [&](int pixelRow, std::uint8_t* rgb) {
                    const std::uint16_t* samples =
                        band.samples.data() + static_cast<std::size_t>(pixelRow) * n * columns_;
                    if (n == 1) {
                        colorRow(samples, rgb);
                    } else {
                        averageRow(samples, rgb);
                    }
                },
                error);
            if (!ok) {
                std::lock_guard<std::mutex> lock(mutex_);
                writeError_ = error;
                failed_ = true;
                band.full = false;
                changed_.notify_all();
                return;
            }
            written += pixelRows;
            if (progress_) progress_(written, job_.height);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                band.full = false;
            }
            changed_.notify_all();
        }
    }

    std::uint8_t pixelValue(std::uint16_t depth) const {
        return job_.colors->indexOfDepth[depth < kHistogramSize ? depth : kHistogramSize - 1];
    }

    void colorRow(const std::uint16_t* samples, std::uint8_t* rgb) const {
        for (int x = 0; x < job_.width; ++x, rgb += 3) {
            const auto& color = job_.colors->srgb[pixelValue(samples[x])];
            rgb[0] = color[0];
            rgb[1] = color[1];
            rgb[2] = color[2];
        }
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
    ColumnAxis axis_;
    std::unique_ptr<FrameCoordinates> frame_;
    int bandRows_ = 1;
    double nextY_ = 0.0;
    long double nextYUnits_ = 0;
    PngStream png_;

    std::array<Band, 2> bands_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool computed_ = false;  // no more bands will come
    bool failed_ = false;
    std::string writeError_;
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
