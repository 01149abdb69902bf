// What the benchmark measures the AVX2 kernels with: the row kernel on
// any count of vectors in flight, and the plainest loop of the same
// arithmetic (the peak loop), for any build's lanes.
#pragma once

#include <cstdint>

#include "bench/measured_kernels.h"
#include "compute/engine/fixed_lanes_avx2.h"

namespace fixed_lanes {

// The plainest loop of the same arithmetic on AVX2 (see peakRow8 in
// fixed_lanes_avx512.h): blocks of 4·V lanes, each iterated exactly
// `iterations` times with the escape test of every iteration, nothing else.
template <class Lanes, int V>
VORNAX_AVX2 std::uint64_t peakRow4(const Fixed28* cxs, const Fixed28* cys, int count, int iterations,
                                   std::uint64_t& checksum) {
    constexpr int kBlock = 4 * V;
    std::uint64_t laneIterations = 0;
    __m256i total = _mm256_setzero_si256();
    for (int first = 0; first < count; first += kBlock) {
        __m256i x[V], y[V], xx[V], yy[V], cx[V], cy[V], live[V], steps[V];
        for (int v = 0; v < V; ++v) {
            alignas(32) std::int64_t a[4], b[4];
            for (int j = 0; j < 4; ++j) {
                const int index = (first + 4 * v + j) % count;
                a[j] = cxs[index];
                b[j] = cys[index];
            }
            cx[v] = get(a);
            cy[v] = get(b);
            x[v] = y[v] = xx[v] = yy[v] = steps[v] = _mm256_setzero_si256();
            live[v] = _mm256_set1_epi64x(-1);
        }
        for (int k = 0; k < iterations; ++k) {
#pragma GCC unroll 8
            for (int v = 0; v < V; ++v) Lanes::iterate(x[v], y[v], xx[v], yy[v], cx[v], cy[v], live[v], steps[v]);
        }
        for (int v = 0; v < V; ++v) total = _mm256_add_epi64(total, steps[v]);
        laneIterations += static_cast<std::uint64_t>(kBlock) * static_cast<std::uint64_t>(iterations);
    }
    alignas(32) std::int64_t lanes[4];
    put(lanes, total);
    checksum += static_cast<std::uint64_t>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
    return laneIterations;
}

}  // namespace fixed_lanes

namespace fixed_lanes {

// A build's row kernel and its peak loop on 2 to 8 vectors in flight;
// nullptr for another count.
template <class Lanes>
FixedRowKernel depthRowOn(int vectors) {
    switch (vectors) {
        case 2: return &depthRow<Lanes, 2, 16>;
        case 3: return &depthRow<Lanes, 3, 16>;
        case 4: return &depthRow<Lanes, 4, 16>;
        case 5: return &depthRow<Lanes, 5, 16>;
        case 6: return &depthRow<Lanes, 6, 16>;
        case 7: return &depthRow<Lanes, 7, 16>;
        case 8: return &depthRow<Lanes, 8, 16>;
        default: return nullptr;
    }
}

template <class Lanes>
FixedPeakLoop peakRow4On(int vectors) {
    switch (vectors) {
        case 2: return &peakRow4<Lanes, 2>;
        case 3: return &peakRow4<Lanes, 3>;
        case 4: return &peakRow4<Lanes, 4>;
        case 5: return &peakRow4<Lanes, 5>;
        case 6: return &peakRow4<Lanes, 6>;
        case 7: return &peakRow4<Lanes, 7>;
        case 8: return &peakRow4<Lanes, 8>;
        default: return nullptr;
    }
}

}  // namespace fixed_lanes
