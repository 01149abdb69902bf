// The fixed-point depths of many points on AVX2: four orbits per vector (one
// per 64-bit lane, x and y in the low halves, the squares as 64-bit values),
// V vectors in flight. Each lane takes the next point as soon as its orbit is
// settled, so lanes never wait for one another.
//
// The vectors run stretches of K iterations without looking at the results;
// each lane collects, per stretch, whether any iterate escaped and whether any
// x equalled the x of its saved state. A lane that collected either is replayed
// one iteration at a time from the state saved at the stretch's start, with
// the build's scalar step, and the replay alone decides its depth. So the depth
// is exactly the plain kernel's, whatever the vectors did after an escape.
//
// Cycle detection follows Brent: each lane saves its state (x, y) when its
// iteration count passes 0, K, 2K, 4K, ... and compares every later iterate
// with the last state saved; a true repeat of (x, y) means the orbit is
// periodic, every state of the period has passed the escape test, and the
// depth is 0.
//
// A build supplies `Lanes` with
//   using Orbit;                                   the scalar state
//   static Orbit at(int32 x, int32 y);             squares from x and y
//   static bool step(Orbit&, Fixed28, Fixed28);    one scalar iteration, true on escape
//   static void iterate(x, y, xx, yy, cx, cy, savedX, flags)   one vector iteration
// where iterate ORs into the low half of each lane of `flags` something nonzero
// when the new iterate escaped or its x equals savedX.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "compute/kernels.h"

#define VORNAX_AVX2 __attribute__((target("avx2")))

namespace fixed_lanes {

template <int N>
struct alignas(32) LaneBank {
    std::int64_t x[N], y[N], xx[N], yy[N];
    std::int64_t cx[N], cy[N];
    std::int64_t savedX[N], savedY[N];
    std::int64_t n[N];          // iterations done
    std::int64_t saveAfter[N];  // the state is saved when n passes this
    std::int64_t startX[N], startY[N];  // state at the start of the current stretch
    std::int64_t flags[N];
    int pixel[N];  // point index, −1 when the lane is idle
};

template <class Lanes, int N>
inline void beginPoint(LaneBank<N>& b, int lane, int index, const Fixed28* cx, const Fixed28* cy) {
    b.x[lane] = b.y[lane] = b.xx[lane] = b.yy[lane] = 0;
    b.cx[lane] = cx[index];
    b.cy[lane] = cy[index];
    b.savedX[lane] = b.savedY[lane] = 0;  // z_0
    b.n[lane] = 0;
    b.saveAfter[lane] = 0;
    b.pixel[lane] = index;
}

// An idle lane iterates c = 0 from 0: it never escapes, never matches its saved
// x (1), never reaches the limit and never saves.
template <int N>
inline void idleLane(LaneBank<N>& b, int lane) {
    b.x[lane] = b.y[lane] = b.xx[lane] = b.yy[lane] = 0;
    b.cx[lane] = b.cy[lane] = 0;
    b.savedX[lane] = b.savedY[lane] = 1;
    b.n[lane] = INT64_MIN / 2;
    b.saveAfter[lane] = INT64_MAX;
    b.pixel[lane] = -1;
}

// Settles a lane after a stretch that flagged it or took it to the limit.
// Returns the depth when the orbit is decided, −1 when it goes on.
template <class Lanes, int N, int K>
inline int settleLane(LaneBank<N>& b, int lane, std::int64_t limit) {
    const bool flagged = (b.flags[lane] & 0xFFFFFFFF) != 0;
    if (!flagged) return b.n[lane] >= limit ? 0 : -1;
    const auto cx = static_cast<Fixed28>(b.cx[lane]);
    const auto cy = static_cast<Fixed28>(b.cy[lane]);
    const auto savedX = static_cast<std::int32_t>(b.savedX[lane]);
    const auto savedY = static_cast<std::int32_t>(b.savedY[lane]);
    typename Lanes::Orbit orbit =
        Lanes::at(static_cast<std::int32_t>(b.startX[lane]), static_cast<std::int32_t>(b.startY[lane]));
    std::int64_t n = b.n[lane] - K;
    for (int i = 0; i < K; ++i) {
        ++n;
        if (Lanes::step(orbit, cx, cy)) return static_cast<int>(n);
        if (n == limit) return 0;
        if (orbit.x == savedX && orbit.y == savedY) return 0;
    }
    return -1;  // a mere coincidence of x: the orbit goes on from the vector state, which is the replayed one
}

// After the stretch that took n past saveAfter: save (x, y), next save at 2n.
template <int N>
inline void saveIfDue(LaneBank<N>& b, int lane) {
    if (b.n[lane] > b.saveAfter[lane]) {
        b.savedX[lane] = b.x[lane];
        b.savedY[lane] = b.y[lane];
        b.saveAfter[lane] = 2 * b.n[lane] - 1;
    }
}

template <class Lanes, int V, int K>
VORNAX_AVX2 void depthRow(const Fixed28* cxs, const Fixed28* cys, int count, std::int16_t depthLimit,
                          std::uint16_t* depths) {
    constexpr int N = 4 * V;
    LaneBank<N> bank;
    const std::int64_t limit = depthLimit;
    int next = 0;
    int active = 0;
    for (int lane = 0; lane < N; ++lane) {
        if (next < count) {
            beginPoint<Lanes>(bank, lane, next++, cxs, cys);
            ++active;
        } else {
            idleLane(bank, lane);
        }
    }

    const __m256i lowHalves = _mm256_set1_epi64x(0xFFFFFFFF);
    const __m256i lastBeforeLimit = _mm256_set1_epi64x(limit - 1);
    const __m256i stretch = _mm256_set1_epi64x(K);
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i zero = _mm256_setzero_si256();

    auto at = [](std::int64_t* p, int v) { return reinterpret_cast<__m256i*>(p + 4 * v); };

    while (active > 0) {
        __m256i x[V], y[V], xx[V], yy[V], cx[V], cy[V], savedX[V], n[V], flags[V];
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            x[v] = _mm256_load_si256(at(bank.x, v));
            y[v] = _mm256_load_si256(at(bank.y, v));
            xx[v] = _mm256_load_si256(at(bank.xx, v));
            yy[v] = _mm256_load_si256(at(bank.yy, v));
            cx[v] = _mm256_load_si256(at(bank.cx, v));
            cy[v] = _mm256_load_si256(at(bank.cy, v));
            savedX[v] = _mm256_load_si256(at(bank.savedX, v));
            n[v] = _mm256_load_si256(at(bank.n, v));
        }
        for (;;) {
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                _mm256_store_si256(at(bank.startX, v), x[v]);
                _mm256_store_si256(at(bank.startY, v), y[v]);
                flags[v] = zero;
            }
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
#pragma GCC unroll 4
                for (int v = 0; v < V; ++v) {
                    Lanes::iterate(x[v], y[v], xx[v], yy[v], cx[v], cy[v], savedX[v], flags[v]);
                }
            }
            __m256i attention = zero;
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                n[v] = _mm256_add_epi64(n[v], stretch);
                attention = _mm256_or_si256(attention, _mm256_and_si256(flags[v], lowHalves));
                attention = _mm256_or_si256(attention, _mm256_cmpgt_epi64(n[v], lastBeforeLimit));
            }
            if (!_mm256_testz_si256(attention, attention)) break;

            __m256i due[V];
            __m256i anyDue = zero;
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                due[v] = _mm256_cmpgt_epi64(n[v], _mm256_load_si256(at(bank.saveAfter, v)));
                anyDue = _mm256_or_si256(anyDue, due[v]);
            }
            if (!_mm256_testz_si256(anyDue, anyDue)) {
#pragma GCC unroll 4
                for (int v = 0; v < V; ++v) {
                    savedX[v] = _mm256_blendv_epi8(savedX[v], x[v], due[v]);
                    const __m256i savedY = _mm256_load_si256(at(bank.savedY, v));
                    _mm256_store_si256(at(bank.savedY, v), _mm256_blendv_epi8(savedY, y[v], due[v]));
                    const __m256i after = _mm256_load_si256(at(bank.saveAfter, v));
                    const __m256i nextAfter = _mm256_sub_epi64(_mm256_add_epi64(n[v], n[v]), one);
                    _mm256_store_si256(at(bank.saveAfter, v), _mm256_blendv_epi8(after, nextAfter, due[v]));
                }
            }
        }
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            _mm256_store_si256(at(bank.x, v), x[v]);
            _mm256_store_si256(at(bank.y, v), y[v]);
            _mm256_store_si256(at(bank.xx, v), xx[v]);
            _mm256_store_si256(at(bank.yy, v), yy[v]);
            _mm256_store_si256(at(bank.savedX, v), savedX[v]);
            _mm256_store_si256(at(bank.n, v), n[v]);
            _mm256_store_si256(at(bank.flags, v), flags[v]);
        }
        for (int lane = 0; lane < N; ++lane) {
            if (bank.pixel[lane] < 0) continue;
            const int depth = settleLane<Lanes, N, K>(bank, lane, limit);
            if (depth < 0) {
                saveIfDue(bank, lane);
                continue;
            }
            depths[bank.pixel[lane]] = static_cast<std::uint16_t>(depth);
            if (next < count) {
                beginPoint<Lanes>(bank, lane, next++, cxs, cys);
            } else {
                idleLane(bank, lane);
                --active;
            }
        }
    }
}

}  // namespace fixed_lanes
