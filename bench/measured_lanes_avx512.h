// What the benchmark measures the AVX-512 kernels with: the row kernel on
// any count of vectors in flight, and the plainest loop of the same
// arithmetic (the peak loop), for any build's lanes.
#pragma once

#include <cstdint>

#include "bench/measured_kernels.h"
#include "compute/engine/fixed_lanes_avx512.h"

namespace fixed_lanes {

// The plainest loop of the same arithmetic, the measure of what the vectors
// can do: the points in blocks of 8·V lanes (the last block filled up from
// the row's start), each block iterated exactly `iterations` times with the
// escape test and step count of every iteration, and no cycle detection,
// bookkeeping or refills. Returns the lane iterations done; `checksum` takes
// the steps so that nothing is optimised away.
template <class Lanes, int V>
VORNAX_AVX512 std::uint64_t peakRow8(const Fixed28* cxs, const Fixed28* cys, int count, int iterations,
                                     std::uint64_t& checksum) {
    constexpr int kBlock = 8 * V;
    std::uint64_t laneIterations = 0;
    __m512i total = _mm512_setzero_si512();
    for (int first = 0; first < count; first += kBlock) {
        __m512i x[V], y[V], xx[V], yy[V], cx[V], cy[V], steps[V];
        __mmask8 live[V];
        for (int v = 0; v < V; ++v) {
            alignas(64) std::int64_t a[8], b[8];
            for (int j = 0; j < 8; ++j) {
                const int index = (first + 8 * v + j) % count;
                a[j] = cxs[index];
                b[j] = cys[index];
            }
            cx[v] = _mm512_load_si512(a);
            cy[v] = _mm512_load_si512(b);
            x[v] = y[v] = xx[v] = yy[v] = steps[v] = _mm512_setzero_si512();
            live[v] = 0xFF;
        }
        for (int k = 0; k < iterations; ++k) {
#pragma GCC unroll 8
            for (int v = 0; v < V; ++v) Lanes::iterate(x[v], y[v], xx[v], yy[v], cx[v], cy[v], live[v], steps[v]);
        }
        for (int v = 0; v < V; ++v) total = _mm512_add_epi64(total, steps[v]);
        laneIterations += static_cast<std::uint64_t>(kBlock) * static_cast<std::uint64_t>(iterations);
    }
    checksum += static_cast<std::uint64_t>(_mm512_reduce_add_epi64(total));
    return laneIterations;
}

}  // namespace fixed_lanes

namespace fixed_lanes {

// A build's row kernel and its peak loop on 2 to 8 vectors in flight;
// nullptr for another count.
template <class Lanes>
FixedRowKernel depthRow8On(int vectors) {
    switch (vectors) {
        case 2: return &depthRow8<Lanes, 2, 16>;
        case 3: return &depthRow8<Lanes, 3, 16>;
        case 4: return &depthRow8<Lanes, 4, 16>;
        case 5: return &depthRow8<Lanes, 5, 16>;
        case 6: return &depthRow8<Lanes, 6, 16>;
        case 7: return &depthRow8<Lanes, 7, 16>;
        case 8: return &depthRow8<Lanes, 8, 16>;
        default: return nullptr;
    }
}

template <class Lanes>
FixedPeakLoop peakRow8On(int vectors) {
    switch (vectors) {
        case 2: return &peakRow8<Lanes, 2>;
        case 3: return &peakRow8<Lanes, 3>;
        case 4: return &peakRow8<Lanes, 4>;
        case 5: return &peakRow8<Lanes, 5>;
        case 6: return &peakRow8<Lanes, 6>;
        case 7: return &peakRow8<Lanes, 7>;
        case 8: return &peakRow8<Lanes, 8>;
        default: return nullptr;
    }
}

}  // namespace fixed_lanes
