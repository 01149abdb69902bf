// The long comparison of the software extended format with the unit, kept
// out of the test suite (disabled) because it runs for minutes:
//
//   build/test_compute --gtest_also_run_disabled_tests --gtest_filter='SoftExtendedCampaign*'
//
// Sizes and threads come from the environment: VORNAX_CAMPAIGN_POINTS
// (default 100000000 points for the depths), VORNAX_CAMPAIGN_PAIRS (default
// 100000000 operand pairs, five operations each), VORNAX_CAMPAIGN_ORBITS
// (default 2000000 orbits traced operation by operation),
// VORNAX_CAMPAIGN_ROW_POINTS (default 20000000 points through the web
// edition's row kernel) and VORNAX_CAMPAIGN_THREADS (default 6). Each test prints what it compared,
// the differences (which must be none), its time, and the depth test the
// time of both kernels on the same points. DISABLED_SpeedOnOneThread times
// both kernels on two frames on one thread.
#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compute/depth_real_soft.h"
#include "tests/compute/x87_reference.h"
// After the reference: its sameBits and the row kernel's would both be found there.
#include "compute/depth_real_soft_cycles.h"

namespace {

using Clock = std::chrono::steady_clock;
using softx87::Extended;

// Accepts a whole positive decimal number and nothing else. An unset or empty variable, text
// without digits, trailing characters ("12x" leaves end at the x), zero and negative numbers all
// give the fallback, so a caller that passes a positive fallback gets a positive result back.
std::int64_t fromEnvironment(const char* name, std::int64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

// At least 1, because fromEnvironment returns only positive values or the default 6, and at most
// 64. runThreads divides by this count, so the lower bound matters.
int threadCount() {
    return static_cast<int>(std::min<std::int64_t>(fromEnvironment("VORNAX_CAMPAIGN_THREADS", 6), 64));
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The first few differences, from any thread.
class Differences {
public:
    // Counts every difference but keeps the text of the first ten only, so a kernel that is wrong
    // everywhere does not fill memory and the report with millions of lines. The lock covers both
    // members, since all threads of a run share one object.
    void add(const std::string& what) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        if (examples_.size() < 10) examples_.push_back(what);
    }
    // Reads without the lock, so it may be called only once the threads that add are joined; the
    // tests call it after runThreads has returned. Each kept example becomes a failure of its own,
    // and the count then fails the test if there were more than the ten.
    void report() const {
        for (const std::string& e : examples_) ADD_FAILURE() << e;
        EXPECT_EQ(count_, 0);
    }
    // Without the lock, like report(): for use after the threads have ended.
    std::int64_t count() const { return count_; }

private:
    mutable std::mutex mutex_;
    std::int64_t count_ = 0;
    std::vector<std::string> examples_;
};

// Splits `total` over the threads; each runs work(thread, share).
template <typename Work>
void runThreads(std::int64_t total, Work work) {
    const int threads = threadCount();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // The remainder goes one each to the first threads, so the shares add up to total exactly:
        // 10 over 4 threads gives 3, 3, 2, 2. With fewer items than threads the last shares are 0
        // and their loops do nothing.
        const std::int64_t share = total / threads + (t < total % threads ? 1 : 0);
        // t and share are copied because they belong to this turn of the loop; work is taken by
        // reference and so is one object for all threads. Whatever it changes outside its own
        // locals must be atomic or locked.
        pool.emplace_back([&work, t, share] {
            x87::ensureInitialState();  // each thread's own control word
            work(t, share);
        });
    }
    // Joining before the return keeps work, and the test's locals that it refers to, alive for as
    // long as a thread uses them. It also makes the totals complete when the caller prints them.
    for (std::thread& thread : pool) thread.join();
}

// Hexadecimal floating point (%a) writes the doubles exactly, so a reported point can be put into
// a test again bit for bit.
std::string describe(const x87ref::Point& p) {
    char text[128];
    std::snprintf(text, sizeof text, "c = %a, %a, limit %d", p.cx, p.cy, p.limit);
    return text;
}

TEST(SoftExtendedCampaign, DISABLED_DepthsOfRandomAndBoundaryPoints) {
    const std::int64_t total = fromEnvironment("VORNAX_CAMPAIGN_POINTS", 100000000);
    Differences differences;
    // Each thread gathers its sums in locals and adds them here once at its end, so the timed
    // loops do not contend for shared counters.
    std::atomic<std::int64_t> iterations{0};
    std::atomic<std::int64_t> unitNanos{0}, softNanos{0};
    const Clock::time_point start = Clock::now();
    runThreads(total, [&](int thread, std::int64_t share) {
        // The thread number is part of the seed, so that the threads do not all start from the
        // same one and compare the same points over again.
        x87ref::PointSource source(0xC0FFEEu + static_cast<std::uint64_t>(thread));
        constexpr int kBatch = 4096;
        std::vector<x87ref::Point> points(kBatch);
        std::vector<std::uint16_t> unit(kBatch), soft(kBatch);
        std::int64_t localIterations = 0, localUnit = 0, localSoft = 0;
        for (std::int64_t done = 0; done < share; done += kBatch) {
            // The last batch takes what is left: a share of 10000 runs as 4096, 4096 and 1808.
            const int count = static_cast<int>(std::min<std::int64_t>(kBatch, share - done));
            // Drawn before the first clock reading, so the cost of making points is in neither
            // kernel's time.
            for (int i = 0; i < count; ++i) points[i] = source.next();
            // The two kernels in turn on the same batch, each timed as a whole.
            Clock::time_point t0 = Clock::now();
            for (int i = 0; i < count; ++i) unit[i] = x87::depthReal(points[i].cx, points[i].cy, points[i].limit);
            Clock::time_point t1 = Clock::now();
            for (int i = 0; i < count; ++i) soft[i] = softx87::depthReal(points[i].cx, points[i].cy, points[i].limit);
            Clock::time_point t2 = Clock::now();
            localUnit += std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
            localSoft += std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count();
            for (int i = 0; i < count; ++i) {
                // A depth of 0 means that the point did not escape, so the orbit is counted with
                // its limit instead: depth 12 adds 12, depth 0 at limit 50 adds 50. The cast reads
                // the limit as unsigned, so a negative one would not lower the sum.
                localIterations += unit[i] != 0 ? unit[i] : static_cast<std::uint16_t>(points[i].limit);
                if (unit[i] != soft[i]) {
                    differences.add(describe(points[i]) + ": unit " + std::to_string(unit[i]) + ", soft " +
                                    std::to_string(soft[i]));
                }
            }
        }
        iterations += localIterations;
        unitNanos += localUnit;
        softNanos += localSoft;
    });
    // Elapsed time of the whole run, with drawing and comparing included. The kernel times printed
    // below are sums over all threads and can therefore be larger than this.
    const double seconds = secondsSince(start);
    std::printf("depths: %lld points (%lld iterations) on %d threads, %lld differences, %.1f s\n",
                static_cast<long long>(total), static_cast<long long>(iterations.load()), threadCount(),
                static_cast<long long>(differences.count()), seconds);
    std::printf("kernel time over all threads: unit %.1f s, soft %.1f s, soft / unit %.2f\n", unitNanos * 1e-9,
                softNanos * 1e-9, static_cast<double>(softNanos) / static_cast<double>(unitNanos));
    differences.report();
}

// The web edition's row kernel (orbits interleaved, refilled as they end,
// cycle detection): the same points in rows of one limit each, against the
// unit's loop.
TEST(SoftExtendedCampaign, DISABLED_RowKernelOnRandomAndBoundaryPoints) {
    const std::int64_t total = fromEnvironment("VORNAX_CAMPAIGN_ROW_POINTS", 20000000);
    Differences differences;
    const Clock::time_point start = Clock::now();
    runThreads(total, [&](int thread, std::int64_t share) {
        x87ref::PointSource source(0xBEEFu + static_cast<std::uint64_t>(thread));
        constexpr int kRow = 640;
        std::vector<double> cx(kRow), cy(kRow);
        std::vector<std::uint16_t> soft(kRow);
        for (std::int64_t done = 0; done < share; done += kRow) {
            const int count = static_cast<int>(std::min<std::int64_t>(kRow, share - done));
            // The row kernel takes one limit for the whole row, so the first point's limit serves
            // all and the other points' limits are dropped. The loop always has at least one point
            // here, so the 1 is always replaced.
            std::int16_t limit = 1;
            for (int i = 0; i < count; ++i) {
                const x87ref::Point p = source.next();
                cx[i] = p.cx;
                cy[i] = p.cy;
                if (i == 0) limit = p.limit;
            }
            softx87::depthRealRowWithCycles(cx.data(), cy.data(), count, limit, soft.data());
            for (int i = 0; i < count; ++i) {
                // The unit must get the row's limit and not the point's own one, or the two depths
                // would answer different questions.
                const std::uint16_t unit = x87::depthReal(cx[i], cy[i], limit);
                if (unit != soft[i]) {
                    differences.add(describe({cx[i], cy[i], limit}) + ": unit " + std::to_string(unit) +
                                    ", soft row kernel " + std::to_string(soft[i]));
                }
            }
        }
    });
    std::printf("row kernel: %lld points on %d threads, %lld differences, %.1f s\n", static_cast<long long>(total),
                threadCount(), static_cast<long long>(differences.count()), secondsSince(start));
    differences.report();
}

TEST(SoftExtendedCampaign, DISABLED_OperationsOnRandomOperands) {
    const std::int64_t total = fromEnvironment("VORNAX_CAMPAIGN_PAIRS", 100000000);
    Differences differences;
    const Clock::time_point start = Clock::now();
    runThreads(total, [&](int thread, std::int64_t share) {
        x87ref::OperandSource source(0xBEEFu + static_cast<std::uint64_t>(thread));
        auto hex = [](Extended v) {
            char text[32];
            std::snprintf(text, sizeof text, "%04X:%016llX", v.signExponent,
                          static_cast<unsigned long long>(v.significand));
            return std::string(text);
        };
        // One pair goes through addition, subtraction, multiplication, doubling (of a alone) and
        // the comparison. Results are compared as bits, which tells -0 from +0 and lets a NaN
        // match itself. The chain stops at the first operation that differs, so a pair counts as
        // one difference at most, and the message names the operands but not the operation.
        for (std::int64_t i = 0; i < share; ++i) {
            const Extended a = source.any();
            const Extended b = source.partnerOf(a);
            const bool equal = x87ref::sameBits(a + b, x87ref::unitAdd(a, b)) &&
                               x87ref::sameBits(a - b, x87ref::unitSubtract(a, b)) &&
                               x87ref::sameBits(a * b, x87ref::unitMultiply(a, b)) &&
                               x87ref::sameBits(softx87::twice(a), x87ref::unitTwice(a)) &&
                               (a >= b) == x87ref::unitGreaterOrEqual(a, b);
            if (!equal) differences.add(hex(a) + " and " + hex(b));
        }
        // Conversions of doubles of every kind, a tenth as many.
        for (std::int64_t i = 0; i < share / 10; ++i) {
            // Goes on with the same source after the pairs, so the doubles drawn depend on how
            // many pairs came before.
            const double d = source.anyDouble();
            if (!x87ref::sameBits(softx87::fromDouble(d), x87ref::unitFromDouble(d))) {
                differences.add("from double " + std::to_string(d));
            }
        }
    });
    std::printf("operations: %lld operand pairs x 5 operations, %lld conversions, %lld differences, %.1f s\n",
                static_cast<long long>(total), static_cast<long long>(total / 10),
                static_cast<long long>(differences.count()), secondsSince(start));
    differences.report();
}

TEST(SoftExtendedCampaign, DISABLED_OrbitsAfterEveryOperation) {
    const std::int64_t total = fromEnvironment("VORNAX_CAMPAIGN_ORBITS", 2000000);
    Differences differences;
    std::atomic<std::int64_t> operations{0};
    const Clock::time_point start = Clock::now();
    runThreads(total, [&](int thread, std::int64_t share) {
        x87ref::PointSource source(0xD00Du + static_cast<std::uint64_t>(thread));
        std::int64_t local = 0;
        for (std::int64_t i = 0; i < share; ++i) {
            const x87ref::Point p = source.next();
            // Each orbit as far as its limit, and a little past its escape.
            const x87ref::TraceResult trace = x87ref::traceOrbit(p.cx, p.cy, p.limit, 20);
            // The number of operations really compared, which varies with how early each orbit
            // ends; it is printed to show how much work stands behind a result of no differences.
            local += trace.operations;
            if (!trace.equal) {
                differences.add(describe(p) + ": iteration " + std::to_string(trace.failedIteration) + ", " +
                                trace.failedOperation);
            }
        }
        operations += local;
    });
    std::printf("orbits: %lld orbits, %lld operations compared, %lld differences, %.1f s\n",
                static_cast<long long>(total), static_cast<long long>(operations.load()),
                static_cast<long long>(differences.count()), secondsSince(start));
    differences.report();
}

// A frame of 640 x 480 points around a centre, as a picture's rows.
std::vector<std::pair<double, double>> framePoints(double cx, double cy, double length) {
    std::vector<std::pair<double, double>> points;
    // One step serves both directions, so the points form a square grid. With length 4 the step is
    // 0.00625: columns run from cx - 2 to cx + 1.99375, rows from cy + 1.5 down to cy - 1.49375,
    // and the centre itself is column 320 of row 240.
    const double step = length / 640;
    for (int r = 0; r < 480; ++r) {
        for (int c = 0; c < 640; ++c) points.emplace_back(cx + (c - 320) * step, cy + (240 - r) * step);
    }
    return points;
}

TEST(SoftExtendedCampaign, DISABLED_SpeedOnOneThread) {
    // This test runs on the test's own thread and not through runThreads, so it has to set the
    // control word itself.
    x87::ensureInitialState();
    struct Frame {
        const char* name;
        double cx, cy, length;
        std::int16_t limit;
    };
    // The interior frame shows a width of 4 with a high limit, so points that never escape run
    // through all 8191 iterations and dominate its time.
    const Frame frames[] = {{"escaping", -0.7435669, 0.1314023, 0.0000156, 2000}, {"interior", -0.3, 0, 4, 8191}};
    for (const Frame& frame : frames) {
        const auto points = framePoints(frame.cx, frame.cy, frame.length);
        std::vector<double> unitTimes, softTimes;
        std::uint64_t unitSum = 0, softSum = 0;
        // The kernels take turns within each repetition, so a slow spell of the machine is less
        // likely to fall on one of them alone.
        for (int repetition = 0; repetition < 3; ++repetition) {
            Clock::time_point t0 = Clock::now();
            for (const auto& [x, y] : points) unitSum += x87::depthReal(x, y, frame.limit);
            unitTimes.push_back(secondsSince(t0));
            t0 = Clock::now();
            for (const auto& [x, y] : points) softSum += softx87::depthReal(x, y, frame.limit);
            softTimes.push_back(secondsSince(t0));
        }
        // A check on sums only, weaker than comparing point by point, but adding up the depths
        // also gives the calls a use, so that the timed loops cannot be dropped as dead code.
        EXPECT_EQ(unitSum, softSum);
        // Sorted, index 1 of the three times is the median, which a single disturbed run does not
        // move. The depth sum is divided by 3 because every repetition added the same frame once
        // more.
        std::sort(unitTimes.begin(), unitTimes.end());
        std::sort(softTimes.begin(), softTimes.end());
        std::printf(
            "%s frame, %zu points, maxDepth %d, depth sum %llu: unit %.0f ms, soft %.0f ms (medians of 3), "
            "soft / unit %.2f\n",
            frame.name, points.size(), frame.limit, static_cast<unsigned long long>(unitSum / 3), unitTimes[1] * 1e3,
            softTimes[1] * 1e3, softTimes[1] / unitTimes[1]);
    }
}

}  // namespace

#endif  // x86
