// What the benchmark measures the fast kernels with, kept out of the
// programs: the vector kernels on 2 to 8 vectors in flight, the real kernel
// counting its iterations, and the plainest loops of the fast kernels'
// arithmetic (the peak loops) to hold them against: the same iteration and escape test per step
// over the same points, with no cycle detection, no refills and no
// bookkeeping, every lane busy for `iterations` steps. Each returns the lane
// iterations it did; `checksum` takes their results so nothing is optimised
// away. The vector ones need the CPU's AVX2 or AVX-512 (callers check).
#pragma once

#include <cstdint>

#include "compute/fast_kernels.h"
#include "compute/kernels.h"

using FixedPeakLoop = std::uint64_t (*)(const Fixed28* cx, const Fixed28* cy, int count, int iterations,
                                        std::uint64_t& checksum);

namespace kernels16 {
// The AVX-512 and AVX2 kernels and peak loops with 2 to 8 vectors in flight
// (nullptr otherwise).
FixedRowKernel depthFixedRowAvx512On(int vectors);
FixedRowKernel depthFixedRowAvx2On(int vectors);
FixedPeakLoop fixedPeakAvx512(int vectors);
FixedPeakLoop fixedPeakAvx2(int vectors);
}  // namespace kernels16

namespace kernels32 {
FixedRowKernel depthFixedRowAvx512On(int vectors);
FixedRowKernel depthFixedRowAvx2On(int vectors);
FixedPeakLoop fixedPeakAvx512(int vectors);
FixedPeakLoop fixedPeakAvx2(int vectors);
}  // namespace kernels32

// The real kernel, also noting for each point the iterations it took until it
// was decided (its escape, its limit, or the stop at which its state repeated
// the saved one): the work that kernel must do.
void depthRealRowCounted(const double* cx, const double* cy, int count, std::int16_t depthLimit, std::uint16_t* depths,
                         std::uint32_t* iterations);

// Three orbits in the x87 loop of the real kernel, with an escape limit that
// no orbit reaches (every comparison is made, none stops the loop).
std::uint64_t depthRealPeakInterleaved(const double* cx, const double* cy, int count, int iterations,
                                       std::uint64_t& checksum);
