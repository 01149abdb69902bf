// The fixed-point depths of many points on 128-bit vectors: four orbits per
// vector (x, y, c and the counts in 32-bit lanes; the squares as 64-bit
// values in two vectors, lanes 0-1 and 2-3), V vectors in flight. Written
// with the compilers' vector extensions, so the one source is wasm SIMD128
// where built with -msimd128 (the web edition's threaded build: the products
// are its extending multiplications, i64x2.extmul_*_i32x4), SSE2 on x86-64,
// where the tests compare it with the plain kernels, and NEON on arm64, where
// it is the fast engine's (the products there are NEON's own, see below).
//
// The scheme is the AVX2 kernel's: stretches of K iterations, each testing
// every lane's new iterate as the plain kernel does and counting, per lane,
// the iterations before its first escape; at the end of a stretch a lane is
// finished when it escaped (its depth, or 0 when the escape came after the
// limit), reached the limit (0) or repeated the state it saved (0: the orbit
// is periodic and never escapes; saved as Brent's method saves it, at the
// end of the stretch in which the count passes 0, K, 2K, 4K, ...). A
// finished lane hands in its depth and takes the next point at once.
//
// A build supplies `Lanes` with
//   static void iterate(Orbits& o, I32x4& live, I32x4& steps)
// one vector iteration: the new x, y and squares; live := live AND NOT
// escaped; steps := steps + 1 where live (live is all ones or zero per lane).
#pragma once

#include <cstdint>

#include "compute/kernels.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace fixed_lanes128 {

using I32x4 = std::int32_t __attribute__((vector_size(16)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));
using I64x2 = std::int64_t __attribute__((vector_size(16)));
using U64x2 = std::uint64_t __attribute__((vector_size(16)));

// Wrapping 32-bit arithmetic (in unsigned lanes).
inline I32x4 add(I32x4 a, I32x4 b) {
    return reinterpret_cast<I32x4>(reinterpret_cast<U32x4>(a) + reinterpret_cast<U32x4>(b));
}
inline I32x4 sub(I32x4 a, I32x4 b) {
    return reinterpret_cast<I32x4>(reinterpret_cast<U32x4>(a) - reinterpret_cast<U32x4>(b));
}
inline I32x4 splat(std::int32_t v) { return I32x4{v, v, v, v}; }

// Exact 64-bit products of lanes 0-1 and of lanes 2-3, signed and unsigned.
#if defined(__aarch64__)
// NEON's widening products (smull, umull and their upper halves): arm64 has
// no 64-bit vector product, so the compiler would multiply lane by lane.
inline I64x2 multiplyLow(I32x4 a, I32x4 b) {
    return reinterpret_cast<I64x2>(
        vmull_s32(vget_low_s32(reinterpret_cast<int32x4_t>(a)), vget_low_s32(reinterpret_cast<int32x4_t>(b))));
}
inline I64x2 multiplyHigh(I32x4 a, I32x4 b) {
    return reinterpret_cast<I64x2>(vmull_high_s32(reinterpret_cast<int32x4_t>(a), reinterpret_cast<int32x4_t>(b)));
}
inline U64x2 multiplyLow(U32x4 a, U32x4 b) {
    return reinterpret_cast<U64x2>(
        vmull_u32(vget_low_u32(reinterpret_cast<uint32x4_t>(a)), vget_low_u32(reinterpret_cast<uint32x4_t>(b))));
}
inline U64x2 multiplyHigh(U32x4 a, U32x4 b) {
    return reinterpret_cast<U64x2>(vmull_high_u32(reinterpret_cast<uint32x4_t>(a), reinterpret_cast<uint32x4_t>(b)));
}
#else
inline I64x2 multiplyLow(I32x4 a, I32x4 b) {
    return __builtin_convertvector(__builtin_shufflevector(a, a, 0, 1), I64x2) *
           __builtin_convertvector(__builtin_shufflevector(b, b, 0, 1), I64x2);
}
inline I64x2 multiplyHigh(I32x4 a, I32x4 b) {
    return __builtin_convertvector(__builtin_shufflevector(a, a, 2, 3), I64x2) *
           __builtin_convertvector(__builtin_shufflevector(b, b, 2, 3), I64x2);
}
inline U64x2 multiplyLow(U32x4 a, U32x4 b) {
    return __builtin_convertvector(__builtin_shufflevector(a, a, 0, 1), U64x2) *
           __builtin_convertvector(__builtin_shufflevector(b, b, 0, 1), U64x2);
}
inline U64x2 multiplyHigh(U32x4 a, U32x4 b) {
    return __builtin_convertvector(__builtin_shufflevector(a, a, 2, 3), U64x2) *
           __builtin_convertvector(__builtin_shufflevector(b, b, 2, 3), U64x2);
}
#endif
// The low 32 bits of each 64-bit lane of `low` (lanes 0-1) and `high` (lanes 2-3).
template <class Wide>
inline I32x4 lowHalves(Wide low, Wide high) {
    static_assert(sizeof(Wide) == sizeof(I32x4));
    return __builtin_shufflevector(reinterpret_cast<I32x4>(low), reinterpret_cast<I32x4>(high), 0, 2, 4, 6);
}

struct Orbits {
    I32x4 x, y, cx, cy, n, savedX, savedY, saveAfter;
    I64x2 xx[2], yy[2];     // lanes 0-1 and 2-3
    std::int32_t pixel[4];  // -1: idle
};

// A fresh orbit from z_0 = 0 (also the first saved state), or an idle lane,
// which iterates c = 0 from 0: it never escapes, never matches its saved
// state (1, 1), never reaches the limit and never saves, so it never finishes.
inline void startLane(Orbits& o, int j, int index, const Fixed28* cxs, const Fixed28* cys) {
    const bool idle = index < 0;
    o.x[j] = o.y[j] = 0;
    o.xx[j / 2][j % 2] = o.yy[j / 2][j % 2] = 0;
    o.cx[j] = idle ? 0 : cxs[index];
    o.cy[j] = idle ? 0 : cys[index];
    o.n[j] = idle ? INT32_MIN / 2 : 0;
    o.savedX[j] = o.savedY[j] = idle ? 1 : 0;
    o.saveAfter[j] = idle ? INT32_MAX : 0;
    o.pixel[j] = index;
}

template <class Lanes, int V, int K>
void depthRow(const Fixed28* cxs, const Fixed28* cys, int count, std::int16_t depthLimit, std::uint16_t* depths) {
    const I32x4 limit = splat(depthLimit);
    const I32x4 one = splat(1);
    Orbits s[V];
    int next = 0;
    int active = 0;
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) {
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            startLane(s[v], j, next < count ? next++ : -1, cxs, cys);
            if (s[v].pixel[j] >= 0) ++active;
        }
    }
    while (active > 0) {
        I32x4 live[V], steps[V];
        // Unrolled, so that the state stays in registers (locals on wasm).
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            live[v] = splat(-1);
            steps[v] = splat(0);
        }
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) {
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) Lanes::iterate(s[v], live[v], steps[v]);
        }
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            Orbits& o = s[v];
            // Escaped in this stretch: depth n + steps + 1, or 0 past the limit.
            const I32x4 escapeDepth = add(add(o.n, steps[v]), one);
            const I32x4 escaped = ~live[v];
            o.n = add(o.n, splat(K));
            const I32x4 repeated = ((o.x ^ o.savedX) | (o.y ^ o.savedY)) == 0;
            const I32x4 done = escaped | repeated | (o.n >= limit);
            // Brent's save, after the comparison with the previous one.
            const I32x4 due = o.n > o.saveAfter;
            o.savedX = (o.x & due) | (o.savedX & ~due);
            o.savedY = (o.y & due) | (o.savedY & ~due);
            o.saveAfter = (sub(add(o.n, o.n), one) & due) | (o.saveAfter & ~due);
            if ((done[0] | done[1] | done[2] | done[3]) == 0) continue;
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                if (done[j] == 0) continue;
                const bool within = escapeDepth[j] <= depthLimit;
                depths[o.pixel[j]] = static_cast<std::uint16_t>(escaped[j] != 0 && within ? escapeDepth[j] : 0);
                startLane(o, j, next < count ? next++ : -1, cxs, cys);
                if (o.pixel[j] < 0) --active;
            }
        }
    }
}

}  // namespace fixed_lanes128
