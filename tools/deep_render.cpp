/*
 * Computes a picture's depths on several threads and writes them in row order to a PNG, a counts
 * file or both. Workers fill a ring of rows; the calling thread waits for the oldest row, writes
 * it with the finished rows that follow, and then releases their places for later rows. Depths
 * become colours only at writing, so the counts file keeps the full depth.
 */
#include "tools/deep_render.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "compute/row_pool.h"
#include "core/constants.h"
#include "deep/counts_file.h"
#include "deep/mpfr_depth.h"
#include "tools/png_stream.h"

namespace {

// hardware_concurrency may return 0 when the number is unknown; one worker is used then.
int coreCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

// The rows computed ahead of the writer: enough for every worker to be busy
// while the oldest is written.
int windowRows(int workers, int height) { return std::clamp(4 * workers, 16, std::max(16, height)); }

// The members are initialised in the order they are declared, and later ones use earlier ones:
// workers_ sizes window_, which sizes ring_. With 480 rows, 8 workers get a window of 32 rows,
// while 2 workers get 16, the least allowed. The job and its engine are held by reference and must
// outlive the run.
class DeepRun {
public:
    explicit DeepRun(const DeepRenderJob& job)
        : job_(job),
          kernel_(job.engine->kernel()),
          width_(kernel_.frame.width),
          height_(kernel_.frame.height),
          workers_(std::clamp(job.threads > 0 ? job.threads : coreCount(), 1, kMaxRowWorkers)),
          window_(windowRows(workers_, height_)),
          ring_(static_cast<std::size_t>(window_) * width_),
          fragile_(static_cast<std::size_t>(workers_) * width_) {
        for (std::size_t depth = 0; depth < rgb_.size(); ++depth) {
            if (job.colors == nullptr) break;
            const auto& color = job.colors->srgb[job.colors->indexOfDepth[depth]];
            rgb_[depth] = {color[0], color[1], color[2]};
        }
    }

    // Both outputs are opened before the pool starts, so a bad path returns with no worker
    // running. When the pool starts no worker, the rows are computed one at a time on the calling
    // thread.
    bool run(const DeepProgress& progress, std::string& error) {
        if (!job_.pngPath.empty() && !png_.open(job_.pngPath, width_, height_, std::max(1, workers_ / 4), error))
            return false;
        if (!job_.countsPath.empty() && !counts_.open(job_.countsPath, job_.engine->location(), error)) return false;
        RowPool pool;
        StreamWindow window(window_);
        RowByRow rows([this](int r, int worker) { computeRow(r, worker); });
        const int started = pool.start(height_, workers_, rows, window);
        for (int r = 0; r < height_;) {
            int count = 1;
            if (started == 0) {
                computeRow(r, 0);
            } else {
                // Only the oldest row is waited for; later ones join the batch if they are ready.
                // The batch stops at window_ rows, as the ring holds no more.
                pool.waitForRows(r, r);
                while (r + count < height_ && count < window_ && pool.ready(r + count)) ++count;
            }
            if (!writeRows(r, count, error)) {
                if (started > 0) pool.stop();
                window.close();
                return false;
            }
            r += count;
            // Must follow the write: once released, the places of these rows may be overwritten by
            // later ones.
            window.release(r);
            if (progress) progress(r, height_);
        }
        if (started > 0) pool.finish();
        if (!job_.pngPath.empty() && !png_.finish(error)) return false;
        // Committed only after the PNG is finished, so a failure there leaves the counts
        // uncommitted.
        if (!job_.countsPath.empty() && !counts_.commit(error)) return false;
        return true;
    }

private:
    // Rows a whole window apart share a place: with 32 rows, row 37 uses that of row 5.
    std::uint32_t* rowAt(int r) { return ring_.data() + static_cast<std::size_t>(r % window_) * width_; }

    // The kernel's depths; its fragile pixels again, directly in MPFR.
    void computeRow(int r, int worker) {
        std::uint32_t* depths = rowAt(r);
        // Each worker has its own row of flags, so workers do not overwrite one another's. The
        // calling thread uses row 0 when it computes alone.
        std::uint8_t* fragile = fragile_.data() + static_cast<std::size_t>(worker) * width_;
        if (deepRowDepths(kernel_, r, depths, fragile, lanes_) == 0) return;
        const DeepEngine& engine = *job_.engine;
        for (int i = 0; i < width_; ++i) {
            if (fragile[i] != 0)
                depths[i] = mpfrPixelDepth(engine.location(), kernel_.frame.step, i, r, engine.precision());
        }
    }

    bool writeRows(int first, int count, std::string& error) {
        if (!job_.countsPath.empty()) {
            for (int k = 0; k < count; ++k)
                if (!counts_.writeRow(rowAt(first + k), error)) return false;
        }
        if (job_.pngPath.empty()) return true;
        return png_.writeRows(
            count,
            [&](int index, std::uint8_t* rgb) {
                // index counts from 0 within the batch, so first is added to find the picture's
                // row.
                const std::uint32_t* depths = rowAt(first + index);
                for (int i = 0; i < width_; ++i, rgb += 3)
                    std::memcpy(rgb, rgb_[static_cast<std::size_t>(deepColorDepth(depths[i]))].data(), 3);
            },
            error);
    }

    const DeepRenderJob& job_;
    const DeepKernel& kernel_;
    int width_, height_;
    int workers_;
    int window_;
    int lanes_ = deepLanes();
    std::vector<std::uint32_t> ring_;    // window_ rows of depths
    std::vector<std::uint8_t> fragile_;  // a row of flags per worker
    std::array<std::array<std::uint8_t, 3>, kMaxDepthLimit + 1> rgb_{};
    PngStream png_;
    CountsWriter counts_;
};

}  // namespace

// Depths past the table repeat its entries from 1 and never reach entry 0. If the limit were 1000,
// depth 1000 would stay 1000, 1001 would become 1 and 2000 would become 1000. The result always
// fits a table of the limit plus one entries, such as rgb_.
int deepColorDepth(std::uint32_t depth) {
    if (depth <= static_cast<std::uint32_t>(kMaxDepthLimit)) return static_cast<int>(depth);
    return 1 + static_cast<int>((depth - 1) % static_cast<std::uint32_t>(kMaxDepthLimit));
}

bool renderDeepPicture(const DeepRenderJob& job, const DeepProgress& progress, std::string& error) {
    DeepRun run(job);
    return run.run(progress, error);
}
