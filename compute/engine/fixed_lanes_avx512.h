// The fixed-point depths of many points on AVX-512: eight orbits per vector
// (one per 64-bit lane, x and y in the low halves, the squares as 64-bit
// values), V vectors in flight. The same stretches, exact escape counting,
// Brent cycle detection and lane refills as the AVX2 lanes
// (fixed_lanes_avx2.h), with the per-lane conditions held in mask registers:
// the escape test of every iteration is one compare into the live mask and
// one masked add of the step counter.
//
// A finished lane keeps its result until enough lanes are finished; then the
// finished lanes hand in their depths and take the next points of the feed
// (the row, then the next rows it gives), loaded as a block and spread into
// the finished lanes (vpexpandq). Lanes left without a point once the feed
// has none idle: they are outside `occupied`, so nothing they compute is ever
// taken as a result.
//
// A build supplies `Lanes` with
//   static void iterate(x, y, xx, yy, cx, cy, live, steps)
// one vector iteration: the new x, y and squares; live := live AND NOT
// escaped (a mask); steps := steps + 1 in the lanes still live.
#pragma once

// GCC 12's AVX-512 intrinsics start some results from a self-initialised
// "undefined" vector, which its own flow analysis then reports; the two
// kernel files that include this header are clean otherwise.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstdint>

#include "compute/engine/single_row_feed.h"
#include "compute/fast_kernels.h"
#include "compute/kernels.h"

#define VORNAX_AVX512 __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl,bmi2,popcnt")))

namespace fixed_lanes {

template <int V>
struct Lanes8 {
    __m512i x[V], y[V], xx[V], yy[V], cx[V], cy[V], n[V], result[V];
    __m512i savedX[V], savedY[V], saveAfter[V], pixel[V];
    __mmask8 occupied[V], finished[V];
};

// Puts the next points of the feed's current row (up to one per lane of
// `free`) into those lanes, fresh from z_0 = 0; lanes of `free` left without
// a point go idle. Returns the lanes that took a point.
template <int V>
VORNAX_AVX512 inline __mmask8 takePoints(Lanes8<V>& s, int v, __mmask8 free, FixedPointFeed& feed) {
    const FixedPointFeed::Row& row = feed.rows[feed.slot];
    const int wanted = __builtin_popcount(static_cast<unsigned>(free));
    const int left = row.count - feed.next;
    const int available = left < wanted ? left : wanted;
    const __mmask8 block = static_cast<__mmask8>((1u << available) - 1u);
    const __mmask8 taking = static_cast<__mmask8>(_pdep_u32(block, free));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i newCx = _mm512_cvtepi32_epi64(_mm256_maskz_loadu_epi32(block, row.cx + feed.next));
    const __m512i newCy = _mm512_cvtepi32_epi64(_mm256_maskz_loadu_epi32(block, row.cy + feed.next));
    const __m512i index = _mm512_add_epi64(_mm512_set1_epi64(FixedPointFeed::pixelOf(feed.slot, feed.next)),
                                           _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7));
    feed.next += available;
    // Every freed lane restarts from 0; an idle one with c = 0 stays there.
    s.cx[v] = _mm512_mask_expand_epi64(_mm512_mask_mov_epi64(s.cx[v], free, zero), taking, newCx);
    s.cy[v] = _mm512_mask_expand_epi64(_mm512_mask_mov_epi64(s.cy[v], free, zero), taking, newCy);
    s.pixel[v] = _mm512_mask_expand_epi64(s.pixel[v], taking, index);
    s.x[v] = _mm512_mask_mov_epi64(s.x[v], free, zero);
    s.y[v] = _mm512_mask_mov_epi64(s.y[v], free, zero);
    s.xx[v] = _mm512_mask_mov_epi64(s.xx[v], free, zero);
    s.yy[v] = _mm512_mask_mov_epi64(s.yy[v], free, zero);
    s.n[v] = _mm512_mask_mov_epi64(s.n[v], free, zero);
    s.result[v] = _mm512_mask_mov_epi64(s.result[v], free, zero);
    s.savedX[v] = _mm512_mask_mov_epi64(s.savedX[v], free, zero);
    s.savedY[v] = _mm512_mask_mov_epi64(s.savedY[v], free, zero);
    s.saveAfter[v] = _mm512_mask_mov_epi64(s.saveAfter[v], free, zero);
    s.occupied[v] = static_cast<__mmask8>((s.occupied[v] & ~free) | taking);
    s.finished[v] = static_cast<__mmask8>(s.finished[v] & ~free);
    return taking;
}

// Fills the lanes of `free` from the feed, across the end of a row into the
// next ones; the lanes left over go idle. Returns how many took a point.
template <int V>
VORNAX_AVX512 inline int refill(Lanes8<V>& s, int v, __mmask8 free, FixedPointFeed& feed) {
    int taken = 0;
    while (free != 0) {
        if (!feed.take()) {
            takePoints(s, v, free, feed);  // no points left: the lanes idle
            break;
        }
        const __mmask8 taking = takePoints(s, v, free, feed);
        taken += __builtin_popcount(static_cast<unsigned>(taking));
        free = static_cast<__mmask8>(free & ~taking);
    }
    return taken;
}

template <class Lanes, int V, int K>
VORNAX_AVX512 void depthFeed8(FixedPointFeed& feed, std::int16_t depthLimit) {
    // Stop for the finished lanes once this many have their result (or every
    // occupied lane has): fewer stops against a little idling.
    constexpr int kStopAt = 2 * V;
    const __m512i limits = _mm512_set1_epi64(depthLimit);
    const __m512i stretch = _mm512_set1_epi64(K);
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i lowHalves = _mm512_set1_epi64(0xFFFFFFFF);

    Lanes8<V> s;
    int occupiedLanes = 0;
    for (int v = 0; v < V; ++v) {
        const __m512i zero = _mm512_setzero_si512();
        s.x[v] = s.y[v] = s.xx[v] = s.yy[v] = s.cx[v] = s.cy[v] = s.n[v] = s.result[v] = zero;
        s.savedX[v] = s.savedY[v] = s.saveAfter[v] = s.pixel[v] = zero;
        s.occupied[v] = s.finished[v] = 0;
        occupiedLanes += refill(s, v, 0xFF, feed);
    }

    while (occupiedLanes > 0) {
        const int stopAt = occupiedLanes < kStopAt ? occupiedLanes : kStopAt;
        int finishedLanes = 0;
        while (finishedLanes < stopAt) {
            __mmask8 live[V];
            __m512i steps[V];
#pragma GCC unroll 8
            for (int v = 0; v < V; ++v) {
                live[v] = 0xFF;
                steps[v] = _mm512_setzero_si512();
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
                const __m512i escapeDepth = _mm512_add_epi64(_mm512_add_epi64(s.n[v], steps[v]), one);
                const __mmask8 escaped = static_cast<__mmask8>(~live[v]);
                const __mmask8 counted = _mm512_mask_cmple_epi64_mask(escaped, escapeDepth, limits);
                s.n[v] = _mm512_add_epi64(s.n[v], stretch);
                const __mmask8 repeated = _mm512_testn_epi64_mask(
                    _mm512_or_si512(_mm512_xor_si512(s.x[v], s.savedX[v]), _mm512_xor_si512(s.y[v], s.savedY[v])),
                    lowHalves);
                const __mmask8 atLimit = _mm512_cmpge_epi64_mask(s.n[v], limits);
                const __mmask8 done =
                    static_cast<__mmask8>(s.occupied[v] & ~s.finished[v] & (escaped | repeated | atLimit));
                s.result[v] = _mm512_mask_mov_epi64(s.result[v], done, _mm512_maskz_mov_epi64(counted, escapeDepth));
                s.finished[v] = static_cast<__mmask8>(s.finished[v] | done);
                finishedLanes += __builtin_popcount(static_cast<unsigned>(s.finished[v]));

                // Brent's save, after the comparison with the previous one.
                const __mmask8 due = _mm512_cmpgt_epi64_mask(s.n[v], s.saveAfter[v]);
                s.savedX[v] = _mm512_mask_mov_epi64(s.savedX[v], due, s.x[v]);
                s.savedY[v] = _mm512_mask_mov_epi64(s.savedY[v], due, s.y[v]);
                s.saveAfter[v] =
                    _mm512_mask_mov_epi64(s.saveAfter[v], due, _mm512_sub_epi64(_mm512_add_epi64(s.n[v], s.n[v]), one));
            }
        }

        // The finished lanes hand in their depths and take the next points.
        for (int v = 0; v < V; ++v) {
            const __mmask8 set = s.finished[v];
            if (set == 0) continue;
            alignas(64) std::int64_t pixel[8], result[8];
            _mm512_store_si512(pixel, s.pixel[v]);
            _mm512_store_si512(result, s.result[v]);
            for (unsigned bits = set; bits != 0; bits &= bits - 1) {
                const int j = __builtin_ctz(bits);
                feed.handIn(pixel[j], static_cast<std::uint16_t>(result[j]));
            }
            occupiedLanes += refill(s, v, set, feed) - __builtin_popcount(static_cast<unsigned>(set));
        }
    }
}

template <class Lanes, int V, int K>
VORNAX_AVX512 void depthRow8(const Fixed28* cxs, const Fixed28* cys, int count, std::int16_t depthLimit,
                             std::uint16_t* depths) {
    fixed_lanes::SingleRow one;
    FixedPointFeed feed = singleRowFeed(one, cxs, cys, count, depths);
    depthFeed8<Lanes, V, K>(feed, depthLimit);
}

}  // namespace fixed_lanes
