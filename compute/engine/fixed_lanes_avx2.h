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
// their depths and take the next points.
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

#include "compute/kernels.h"

#define VORNAX_AVX2 __attribute__((target("avx2,popcnt")))

namespace fixed_lanes {

template <int N>
struct alignas(32) LaneBank {
    std::int64_t x[N], y[N], xx[N], yy[N];
    std::int64_t cx[N], cy[N];
    std::int64_t savedX[N], savedY[N];
    std::int64_t n[N];          // iterations done
    std::int64_t saveAfter[N];  // the state is saved when n passes this
    std::int64_t finished[N];   // all ones when the lane holds a result
    std::int64_t result[N];     // its depth
    int pixel[N];               // point index, −1 when the lane is idle
};

template <int N>
inline void beginPoint(LaneBank<N>& b, int lane, int index, const Fixed28* cx, const Fixed28* cy) {
    b.x[lane] = b.y[lane] = b.xx[lane] = b.yy[lane] = 0;
    b.cx[lane] = cx[index];
    b.cy[lane] = cy[index];
    b.savedX[lane] = b.savedY[lane] = 0;  // z_0
    b.n[lane] = 0;
    b.saveAfter[lane] = 0;
    b.finished[lane] = 0;
    b.result[lane] = 0;
    b.pixel[lane] = index;
}

// An idle lane iterates c = 0 from 0: it never escapes, never matches its saved
// state (1, 1), never reaches the limit and never saves, so it never finishes.
template <int N>
inline void idleLane(LaneBank<N>& b, int lane) {
    b.x[lane] = b.y[lane] = b.xx[lane] = b.yy[lane] = 0;
    b.cx[lane] = b.cy[lane] = 0;
    b.savedX[lane] = b.savedY[lane] = 1;
    b.n[lane] = INT64_MIN / 2;
    b.saveAfter[lane] = INT64_MAX;
    b.finished[lane] = 0;
    b.result[lane] = 0;
    b.pixel[lane] = -1;
}

template <class Lanes, int V, int K>
VORNAX_AVX2 void depthRow(const Fixed28* cxs, const Fixed28* cys, int count, std::int16_t depthLimit,
                          std::uint16_t* depths) {
    constexpr int N = 4 * V;
    // Stop for the finished lanes once this many have their result (or every
    // active lane has): fewer stops against a little idling.
    constexpr int kStopAt = V > 1 ? V : 2;
    LaneBank<N> bank;
    const std::int64_t limit = depthLimit;
    int next = 0;
    int active = 0;
    for (int lane = 0; lane < N; ++lane) {
        if (next < count) {
            beginPoint(bank, lane, next++, cxs, cys);
            ++active;
        } else {
            idleLane(bank, lane);
        }
    }

    const __m256i lowHalves = _mm256_set1_epi64x(0xFFFFFFFF);
    const __m256i limits = _mm256_set1_epi64x(limit);
    const __m256i stretch = _mm256_set1_epi64x(K);
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i allOnes = _mm256_set1_epi64x(-1);
    const __m256i zero = _mm256_setzero_si256();

    auto at = [](std::int64_t* p, int v) { return reinterpret_cast<__m256i*>(p + 4 * v); };

    while (active > 0) {
        __m256i x[V], y[V], xx[V], yy[V], cx[V], cy[V], n[V], finished[V], result[V];
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            x[v] = _mm256_load_si256(at(bank.x, v));
            y[v] = _mm256_load_si256(at(bank.y, v));
            xx[v] = _mm256_load_si256(at(bank.xx, v));
            yy[v] = _mm256_load_si256(at(bank.yy, v));
            cx[v] = _mm256_load_si256(at(bank.cx, v));
            cy[v] = _mm256_load_si256(at(bank.cy, v));
            n[v] = _mm256_load_si256(at(bank.n, v));
            finished[v] = _mm256_load_si256(at(bank.finished, v));
            result[v] = _mm256_load_si256(at(bank.result, v));
        }
        const int stopAt = active < kStopAt ? active : kStopAt;
        for (;;) {
            __m256i live[V], steps[V];
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                live[v] = allOnes;
                steps[v] = zero;
            }
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
#pragma GCC unroll 4
                for (int v = 0; v < V; ++v) {
                    Lanes::iterate(x[v], y[v], xx[v], yy[v], cx[v], cy[v], live[v], steps[v]);
                }
            }
            int finishedLanes = 0;
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                // Escaped in this stretch: depth n + steps + 1, or 0 past the limit.
                const __m256i escapeDepth = _mm256_add_epi64(_mm256_add_epi64(n[v], steps[v]), one);
                const __m256i withinLimit = _mm256_xor_si256(_mm256_cmpgt_epi64(escapeDepth, limits), allOnes);
                const __m256i escaped = _mm256_xor_si256(live[v], allOnes);
                n[v] = _mm256_add_epi64(n[v], stretch);
                const __m256i savedX = _mm256_load_si256(at(bank.savedX, v));
                const __m256i savedY = _mm256_load_si256(at(bank.savedY, v));
                const __m256i difference =
                    _mm256_and_si256(_mm256_or_si256(_mm256_xor_si256(x[v], savedX), _mm256_xor_si256(y[v], savedY)),
                                     lowHalves);
                const __m256i repeated = _mm256_cmpeq_epi64(difference, zero);
                const __m256i atLimit = _mm256_cmpgt_epi64(n[v], _mm256_sub_epi64(limits, one));
                const __m256i done =
                    _mm256_andnot_si256(finished[v], _mm256_or_si256(escaped, _mm256_or_si256(repeated, atLimit)));
                const __m256i depth = _mm256_and_si256(escapeDepth, _mm256_and_si256(escaped, withinLimit));
                result[v] = _mm256_blendv_epi8(result[v], depth, done);
                finished[v] = _mm256_or_si256(finished[v], done);
                finishedLanes += __builtin_popcount(_mm256_movemask_pd(_mm256_castsi256_pd(finished[v])));

                // Brent's save, after the comparison with the previous one.
                const __m256i saveAfter = _mm256_load_si256(at(bank.saveAfter, v));
                const __m256i due = _mm256_cmpgt_epi64(n[v], saveAfter);
                if (!_mm256_testz_si256(due, due)) {
                    _mm256_store_si256(at(bank.savedX, v), _mm256_blendv_epi8(savedX, x[v], due));
                    _mm256_store_si256(at(bank.savedY, v), _mm256_blendv_epi8(savedY, y[v], due));
                    const __m256i nextAfter = _mm256_sub_epi64(_mm256_add_epi64(n[v], n[v]), one);
                    _mm256_store_si256(at(bank.saveAfter, v), _mm256_blendv_epi8(saveAfter, nextAfter, due));
                }
            }
            if (finishedLanes >= stopAt) break;
        }
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            _mm256_store_si256(at(bank.x, v), x[v]);
            _mm256_store_si256(at(bank.y, v), y[v]);
            _mm256_store_si256(at(bank.xx, v), xx[v]);
            _mm256_store_si256(at(bank.yy, v), yy[v]);
            _mm256_store_si256(at(bank.n, v), n[v]);
            _mm256_store_si256(at(bank.finished, v), finished[v]);
            _mm256_store_si256(at(bank.result, v), result[v]);
        }
        for (int lane = 0; lane < N; ++lane) {
            if (bank.finished[lane] == 0 || bank.pixel[lane] < 0) continue;
            depths[bank.pixel[lane]] = static_cast<std::uint16_t>(bank.result[lane]);
            if (next < count) {
                beginPoint(bank, lane, next++, cxs, cys);
            } else {
                idleLane(bank, lane);
                --active;
            }
        }
    }
}

}  // namespace fixed_lanes
