// The row pool on its own (also run under ThreadSanitizer): every row is
// handed out once and in order, a row's values are seen complete once it is
// ready, a run can be stopped at any point and the next one starts clean,
// bounded look-ahead holds, rows held back go on after the wait, the
// non-blocking wait policy works, and the frame jobs give the plain depths
// at any width, written through a ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "compute/fast_kernels.h"
#include "compute/frame_geometry.h"
#include "compute/frame_rows.h"
#include "compute/row_pool.h"

namespace {

// A row's value: something a worker must have written in full.
std::uint32_t valueOf(int r, int j) { return static_cast<std::uint32_t>(r) * 7919u + static_cast<std::uint32_t>(j); }

struct Rows {
    int columns;
    std::vector<std::uint32_t> values;
    std::vector<int> order;  // rows in the order they were taken
    std::mutex mutex;
    Rows(int rows, int columns) : columns(columns), values(static_cast<std::size_t>(rows) * columns, 0) {}
    void compute(int r) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(r);
        }
        for (int j = 0; j < columns; ++j) values[static_cast<std::size_t>(r) * columns + j] = valueOf(r, j);
    }
    bool complete(int r) const {
        for (int j = 0; j < columns; ++j)
            if (values[static_cast<std::size_t>(r) * columns + j] != valueOf(r, j)) return false;
        return true;
    }
};

TEST(RowPoolTest, EveryRowOnceInOrderAndCompleteWhenReady) {
    RowPool pool;
    RowClient everyRow;
    for (const int workers : {1, 3, 8}) {
        for (const int rows : {0, 1, 5, 200}) {
            Rows data(rows, 33);
            RowByRow job([&](int r, int worker) {
                EXPECT_GE(worker, 0);
                EXPECT_LT(worker, workers);
                data.compute(r);
            });
            ASSERT_GE(pool.start(rows, workers, job, everyRow), 1);
            for (int r = 0; r < rows; ++r) {
                pool.waitForRows(r, std::min(r + 7, rows - 1));
                ASSERT_TRUE(data.complete(r)) << workers << " workers, row " << r;
            }
            pool.finish();
            // Taken in order: the row numbers as they were claimed, whatever thread took them.
            std::vector<int> sorted = data.order;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(static_cast<int>(sorted.size()), rows);
            for (int r = 0; r < rows; ++r) ASSERT_EQ(sorted[static_cast<std::size_t>(r)], r);
            if (workers == 1) {
                EXPECT_EQ(data.order, sorted);
            }
        }
    }
}

// Stopped before, during and after the rows, with rows that are slow; the
// next run on the same workers gives every row again.
TEST(RowPoolTest, AStoppedRunEndsAtOnceAndTheNextStartsClean) {
    RowPool pool;
    RowClient everyRow;
    for (int round = 0; round < 12; ++round) {
        const int rows = 300;
        Rows data(rows, 200);
        std::atomic<int> running{0};
        RowByRow job([&](int r, int) {
            running.fetch_add(1);
            data.compute(r);
            running.fetch_sub(1);
        });
        ASSERT_GE(pool.start(rows, 1 + round % 5, job, everyRow), 1);
        const int taken = (round * 37) % rows;
        for (int r = 0; r < taken; ++r) pool.waitForRows(r, r);
        pool.stop();
        EXPECT_EQ(running.load(), 0) << "a worker went on after stop()";
        EXPECT_FALSE(pool.running());
        for (int r = 0; r < taken; ++r) ASSERT_TRUE(data.complete(r)) << r;
    }
    Rows data(50, 10);
    RowByRow job([&](int r, int) { data.compute(r); });
    pool.start(50, 4, job, everyRow);
    pool.waitForRows(49, 49);
    pool.finish();
    for (int r = 0; r < 50; ++r) ASSERT_TRUE(data.complete(r)) << r;
}

// A stream that writes the rows in order while at most `window` are
// computed ahead: no row starts before its turn; and a consumer that gives
// up lets every waiting worker go.
TEST(RowPoolTest, AStreamWindowBoundsTheRowsComputedAhead) {
    RowPool pool;
    for (const int window : {1, 4, 16}) {
        const int rows = 120;
        StreamWindow stream(window);
        std::atomic<int> consumed{0};
        std::atomic<bool> ahead{false};
        Rows data(rows, 17);
        RowByRow job([&](int r, int) {
            if (r >= consumed.load() + window) ahead.store(true);
            data.compute(r);
        });
        ASSERT_GE(pool.start(rows, 6, job, stream), 1);
        for (int r = 0; r < rows; ++r) {
            pool.waitForRows(r, r);
            ASSERT_TRUE(data.complete(r));
            consumed.store(r + 1);
            stream.release(r + 1);
        }
        pool.finish();
        EXPECT_FALSE(ahead.load()) << "a row started more than " << window << " rows ahead";
    }
    StreamWindow stream(2);
    RowByRow job([](int, int) {});
    ASSERT_GE(pool.start(100, 6, job, stream), 1);
    pool.waitForRows(1, 1);
    stream.close();
    pool.finish();  // returns: the workers waiting for row 2 are let go
}

// A job that, like a vector kernel, asks again after -1 while it drains:
// the row held back stays held until the job returns, then goes on, and no
// row is lost or given twice.
class DrainingJob final : public RowJob {
public:
    explicit DrainingJob(Rows& data) : data_(data) {}
    void work(RowTaker& rows, int) override {
        for (int r = rows.next(); r >= 0; r = rows.next()) {
            data_.compute(r);
            rows.done(r);
        }
        for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(rows.next(), -1);  // draining
    }

private:
    Rows& data_;
};

class BandedClient final : public RowClient {
public:
    std::atomic<int> open{10};
    std::atomic<int> before{0};
    std::atomic<int> finished{0};
    bool mayStart(int r) override { return r < open.load(); }
    bool awaitStart(int r) override {
        while (!mayStart(r)) std::this_thread::yield();
        return true;
    }
    void beforeRow() override { before.fetch_add(1); }
    void workerFinished() override { finished.fetch_add(1); }
};

TEST(RowPoolTest, RowsHeldBackGoOnOnceTheyMayStart) {
    RowPool pool;
    const int rows = 100;
    Rows data(rows, 9);
    DrainingJob job(data);
    BandedClient bands;
    const int workers = pool.start(rows, 4, job, bands);
    ASSERT_GE(workers, 1);
    for (int band = 1; band <= 10; ++band) {
        for (int r = (band - 1) * 10; r < band * 10; ++r) pool.waitForRows(r, band * 10 - 1);
        bands.open.store(std::min(rows, (band + 1) * 10));
    }
    pool.finish();
    EXPECT_EQ(static_cast<int>(data.order.size()), rows);
    for (int r = 0; r < rows; ++r) ASSERT_TRUE(data.complete(r)) << r;
    EXPECT_GE(bands.before.load(), rows);
    EXPECT_EQ(bands.finished.load(), workers);
}

// A thread that may not block: it only looks, yielding between looks.
class PollingWait final : public RowPoolWait {
public:
    std::atomic<int> pauses{0};
    void waitUntil(const std::function<bool()>& finished, const std::atomic<std::int32_t>& changes) override {
        while (!finished()) {
            const std::int32_t seen = changes.load();
            if (!finished() && changes.load() == seen) {
                pauses.fetch_add(1);
                std::this_thread::yield();
            }
        }
    }
    void changed(std::atomic<std::int32_t>&) override {}
};

TEST(RowPoolTest, AThreadThatMayNotBlockWaitsByItsPolicy) {
    PollingWait polling;
    RowPool pool(&polling);
    RowClient everyRow;
    for (int round = 0; round < 3; ++round) {
        Rows data(80, 300);
        RowByRow job([&](int r, int) { data.compute(r); });
        ASSERT_GE(pool.start(80, 3, job, everyRow), 1);
        const int taken = round == 1 ? 20 : 80;
        for (int r = 0; r < taken; ++r) {
            pool.waitForRows(r, r);
            ASSERT_TRUE(data.complete(r)) << r;
        }
        pool.stop();
    }
}

// The frame jobs over a frame far wider than a screen, into a ring of rows
// read while the workers go on: the plain kernels' depths, for the feed, the
// row kernels and the plain fallback.
TEST(RowPoolTest, FrameRowsGiveThePlainDepthsAtAnyWidth) {
    RowPool pool;
    const int columns = 2100, rows = 24, ring = 5;
    std::vector<std::uint16_t> depths(static_cast<std::size_t>(columns) * ring);
    std::vector<std::uint16_t> expected(columns);
    for (const bool fixedPoint : {true, false}) {
        FrameCoordinates frame;
        accumulateCoordinates(frameGeometry(-0.7435669, 0.1314023, 3e-3, columns, rows), fixedPoint, columns, rows,
                              frame);
        for (const Build* build : {&kernels16::build, &kernels32::build}) {
            const FrameKernels fast = chooseFrameKernels(*build);
            const FrameKernels rowByRow{fast.fixed, fast.real, nullptr};
            for (const FrameKernels& kernels : {fast, rowByRow, FrameKernels{}}) {
                FrameRows job(frame, *build, 2000, kernels,
                              DepthRows{depths.data(), static_cast<std::size_t>(columns), ring});
                StreamWindow window(ring);
                ASSERT_GE(pool.start(rows, 4, job, window), 1);
                for (int r = 0; r < rows; ++r) {
                    pool.waitForRows(r, r);
                    plainRowDepths(frame, *build, r, 0, columns, 2000, expected.data());
                    const std::uint16_t* got = depths.data() + static_cast<std::size_t>(r % ring) * columns;
                    ASSERT_EQ(std::vector<std::uint16_t>(got, got + columns), expected)
                        << build->name << (fixedPoint ? " fixed" : " real") << ", row " << r;
                    window.release(r + 1);
                }
                pool.finish();
            }
        }
    }
}

}  // namespace
