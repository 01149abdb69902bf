// The fixed-point depths of many points on AVX2: four orbits per vector (one
// per 64-bit lane, x and y in the low halves, the squares as 64-bit values),
// V vectors in flight.
//
// The vectors run stretches of K iterations. Each iteration tests every
// lane's new iterate exactly as the plain kernel does and counts, per lane,
// the iterations before its first escape, so an escape gives the exact depth
// without going back; whatever a lane computes after its escape is ignored.
// At the end of a stretch a lane is finished when it escaped (its depth, or 0
// when the escape came after the iteration limit), when it reached the limit
// (0), or when its state (x, y) equals the state it saved (0: the orbit is
// periodic, every state of its period has passed the escape test, so it never
// escapes). A finished lane keeps its result and idles until enough lanes
// are finished to make a stop worth while; then the finished lanes hand in
// their depths and take the next points of the feed (the row, then the next
// rows it gives), all in the vector registers.
//
// Cycle detection follows Brent: each lane saves its state at the end of the
// stretch in which its iteration count passes 0, K, 2K, 4K, ... and compares
// its state at the end of every later stretch with the last one saved.
//
// A build supplies `Lanes` with
//   static void iterate(x, y, xx, yy, cx, cy, live, steps)
// one vector iteration: the new x, y and squares; live := live AND NOT
// escaped; steps := steps + 1 where live (live is all ones or zero per lane).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "compute/engine/single_row_feed.h"
#include "compute/fast_kernels.h"
#include "compute/kernels.h"

#define VORNAX_AVX2 __attribute__((target("avx2,popcnt")))

namespace fixed_lanes {

// For each set of lanes (bit j: lane j) and each lane in it, how many lanes
// of the set come before it: the offsets of the points the set takes.
struct TakeOffsets {
    alignas(32) std::int64_t lane[16][4];
    constexpr TakeOffsets() : lane{} {
        for (int set = 0; set < 16; ++set) {
            int before = 0;
            for (int j = 0; j < 4; ++j) {
                if ((set >> j) & 1) lane[set][j] = before++;
            }
        }
    }
};
inline constexpr TakeOffsets kTakeOffsets{};

template <int V>
struct Lanes4 {
    __m256i x[V], y[V], xx[V], yy[V], cx[V], cy[V], n[V], finished[V], result[V];
    __m256i savedX[V], savedY[V], saveAfter[V], pixel[V];  // pixel −1: idle
};

// Lane j of vector v as 64-bit values, for the rare lane-by-lane work.
struct alignas(32) LaneValues {
    std::int64_t x[4], y[4], xx[4], yy[4], cx[4], cy[4], n[4], finished[4], result[4];
    std::int64_t savedX[4], savedY[4], saveAfter[4], pixel[4];
};

VORNAX_AVX2 inline void put(std::int64_t* to, __m256i value) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(to), value);
}

VORNAX_AVX2 inline __m256i get(const std::int64_t* from) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(from));
}

template <int V>
VORNAX_AVX2 inline void spill(const Lanes4<V>& s, int v, LaneValues& l) {
    put(l.x, s.x[v]), put(l.y, s.y[v]), put(l.xx, s.xx[v]), put(l.yy, s.yy[v]);
    put(l.cx, s.cx[v]), put(l.cy, s.cy[v]), put(l.n, s.n[v]), put(l.finished, s.finished[v]);
    put(l.result, s.result[v]), put(l.savedX, s.savedX[v]), put(l.savedY, s.savedY[v]);
    put(l.saveAfter, s.saveAfter[v]), put(l.pixel, s.pixel[v]);
}

template <int V>
VORNAX_AVX2 inline void fill(Lanes4<V>& s, int v, const LaneValues& l) {
    s.x[v] = get(l.x), s.y[v] = get(l.y), s.xx[v] = get(l.xx), s.yy[v] = get(l.yy);
    s.cx[v] = get(l.cx), s.cy[v] = get(l.cy), s.n[v] = get(l.n), s.finished[v] = get(l.finished);
    s.result[v] = get(l.result), s.savedX[v] = get(l.savedX), s.savedY[v] = get(l.savedY);
    s.saveAfter[v] = get(l.saveAfter), s.pixel[v] = get(l.pixel);
}

// A fresh orbit from z_0 = 0 (also the first saved state), or an idle lane,
// which iterates c = 0 from 0: it never escapes, never matches its saved state
// (1, 1), never reaches the limit and never saves, so it never finishes.
inline void startLane(LaneValues& l, int j, std::int64_t pixel, Fixed28 cx, Fixed28 cy) {
    const bool idle = pixel < 0;
    l.x[j] = l.y[j] = l.xx[j] = l.yy[j] = 0;
    l.cx[j] = idle ? 0 : cx;
    l.cy[j] = idle ? 0 : cy;
    l.n[j] = idle ? INT64_MIN / 2 : 0;
    l.finished[j] = l.result[j] = 0;
    l.savedX[j] = l.savedY[j] = idle ? 1 : 0;
    l.saveAfter[j] = idle ? INT64_MAX : 0;
    l.pixel[j] = pixel;
}

// Lane j takes the feed's next point, or idles when none is left (false).
inline bool startNext(LaneValues& l, int j, FixedPointFeed& feed) {
    if (!feed.take()) {
        startLane(l, j, -1, 0, 0);
        return false;
    }
    const FixedPointFeed::Row& row = feed.rows[feed.slot];
    startLane(l, j, FixedPointFeed::pixelOf(feed.slot, feed.next), row.cx[feed.next], row.cy[feed.next]);
    ++feed.next;
    return true;
}

template <class Lanes, int V, int K>
VORNAX_AVX2 void depthFeed4(FixedPointFeed& feed, std::int16_t depthLimit) {
    // Stop for the finished lanes once this many have their result (or every
    // active lane has): fewer stops against a little idling.
    constexpr int kStopAt = V > 1 ? V : 2;
    const __m256i lowHalves = _mm256_set1_epi64x(0xFFFFFFFF);
    const __m256i limits = _mm256_set1_epi64x(depthLimit);
    const __m256i lastBeforeLimit = _mm256_set1_epi64x(depthLimit - 1);
    const __m256i stretch = _mm256_set1_epi64x(K);
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i allOnes = _mm256_set1_epi64x(-1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i laneBits = _mm256_setr_epi64x(1, 2, 4, 8);

    Lanes4<V> s;
    int active = 0;
    for (int v = 0; v < V; ++v) {
        LaneValues l;
        for (int j = 0; j < 4; ++j) active += startNext(l, j, feed) ? 1 : 0;
        fill(s, v, l);
    }

    while (active > 0) {
        const int stopAt = active < kStopAt ? active : kStopAt;
        int finishedLanes = 0;
        while (finishedLanes < stopAt) {
            __m256i live[V], steps[V];
#pragma GCC unroll 8
            for (int v = 0; v < V; ++v) {
                live[v] = allOnes;
                steps[v] = zero;
            }
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
#pragma GCC unroll 8
                for (int v = 0; v < V; ++v) {
                    Lanes::iterate(s.x[v], s.y[v], s.xx[v], s.yy[v], s.cx[v], s.cy[v], live[v], steps[v]);
                }
            }
            finishedLanes = 0;
#pragma GCC unroll 8
            for (int v = 0; v < V; ++v) {
                // Escaped in this stretch: depth n + steps + 1, or 0 past the limit.
                const __m256i escapeDepth = _mm256_add_epi64(_mm256_add_epi64(s.n[v], steps[v]), one);
                const __m256i withinLimit = _mm256_xor_si256(_mm256_cmpgt_epi64(escapeDepth, limits), allOnes);
                const __m256i escaped = _mm256_xor_si256(live[v], allOnes);
                s.n[v] = _mm256_add_epi64(s.n[v], stretch);
                const __m256i difference = _mm256_and_si256(
                    _mm256_or_si256(_mm256_xor_si256(s.x[v], s.savedX[v]), _mm256_xor_si256(s.y[v], s.savedY[v])),
                    lowHalves);
                const __m256i repeated = _mm256_cmpeq_epi64(difference, zero);
                const __m256i atLimit = _mm256_cmpgt_epi64(s.n[v], lastBeforeLimit);
                const __m256i done =
                    _mm256_andnot_si256(s.finished[v], _mm256_or_si256(escaped, _mm256_or_si256(repeated, atLimit)));
                const __m256i depth = _mm256_and_si256(escapeDepth, _mm256_and_si256(escaped, withinLimit));
                s.result[v] = _mm256_blendv_epi8(s.result[v], depth, done);
                s.finished[v] = _mm256_or_si256(s.finished[v], done);
                finishedLanes += __builtin_popcount(_mm256_movemask_pd(_mm256_castsi256_pd(s.finished[v])));

                // Brent's save, after the comparison with the previous one.
                const __m256i due = _mm256_cmpgt_epi64(s.n[v], s.saveAfter[v]);
                s.savedX[v] = _mm256_blendv_epi8(s.savedX[v], s.x[v], due);
                s.savedY[v] = _mm256_blendv_epi8(s.savedY[v], s.y[v], due);
                const __m256i nextAfter = _mm256_sub_epi64(_mm256_add_epi64(s.n[v], s.n[v]), one);
                s.saveAfter[v] = _mm256_blendv_epi8(s.saveAfter[v], nextAfter, due);
            }
        }

        // The finished lanes hand in their depths and take the next points.
        for (int v = 0; v < V; ++v) {
            const int set = _mm256_movemask_pd(_mm256_castsi256_pd(s.finished[v]));
            if (set == 0) continue;
            alignas(32) std::int64_t pixel[4], result[4];
            put(pixel, s.pixel[v]);
            put(result, s.result[v]);
            for (int j = 0; j < 4; ++j) {
                if ((set >> j) & 1) feed.handIn(pixel[j], static_cast<std::uint16_t>(result[j]));
            }
            const int taken = __builtin_popcount(static_cast<unsigned>(set));
            if (feed.take() && feed.rows[feed.slot].count - feed.next >= taken) {
                const FixedPointFeed::Row& row = feed.rows[feed.slot];
                const __m256i mask = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(set), laneBits), laneBits);
                const __m256i index = _mm256_add_epi64(_mm256_set1_epi64x(feed.next), get(kTakeOffsets.lane[set]));
                const __m256i newCx = _mm256_cvtepi32_epi64(_mm256_i64gather_epi32(row.cx, index, 4));
                const __m256i newCy = _mm256_cvtepi32_epi64(_mm256_i64gather_epi32(row.cy, index, 4));
                const __m256i newPixel =
                    _mm256_add_epi64(index, _mm256_set1_epi64x(FixedPointFeed::pixelOf(feed.slot, 0)));
                feed.next += taken;
                s.cx[v] = _mm256_blendv_epi8(s.cx[v], newCx, mask);
                s.cy[v] = _mm256_blendv_epi8(s.cy[v], newCy, mask);
                s.pixel[v] = _mm256_blendv_epi8(s.pixel[v], newPixel, mask);
                s.x[v] = _mm256_andnot_si256(mask, s.x[v]);
                s.y[v] = _mm256_andnot_si256(mask, s.y[v]);
                s.xx[v] = _mm256_andnot_si256(mask, s.xx[v]);
                s.yy[v] = _mm256_andnot_si256(mask, s.yy[v]);
                s.n[v] = _mm256_andnot_si256(mask, s.n[v]);
                s.finished[v] = _mm256_andnot_si256(mask, s.finished[v]);
                s.result[v] = _mm256_andnot_si256(mask, s.result[v]);
                s.savedX[v] = _mm256_andnot_si256(mask, s.savedX[v]);
                s.savedY[v] = _mm256_andnot_si256(mask, s.savedY[v]);
                s.saveAfter[v] = _mm256_andnot_si256(mask, s.saveAfter[v]);
            } else {
                // The end of a row: lane by lane, the last points, those of
                // the next row, then idle lanes.
                LaneValues l;
                spill(s, v, l);
                for (int j = 0; j < 4; ++j) {
                    if (((set >> j) & 1) == 0) continue;
                    if (!startNext(l, j, feed)) --active;
                }
                fill(s, v, l);
            }
        }
    }
}

template <class Lanes, int V, int K>
VORNAX_AVX2 void depthRow(const Fixed28* cxs, const Fixed28* cys, int count, std::int16_t depthLimit,
                          std::uint16_t* depths) {
    SingleRow one;
    FixedPointFeed feed = singleRowFeed(one, cxs, cys, count, depths);
    depthFeed4<Lanes, V, K>(feed, depthLimit);
}

}  // namespace fixed_lanes
