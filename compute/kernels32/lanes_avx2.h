// The lanes of VORN32's depthFixed on AVX2: signed 32 × 32 → 64-bit products on the even
// 32-bit elements (vpmuldq), four lanes per vector, several vectors in flight.
#pragma once

#include "compute/engine/fixed_lanes_avx2.h"

namespace kernels32 {

struct Avx2Lanes {
    // Only the low 32 bits of x and y matter: the products read only those, and
    // a logical shift leaves the same low 32 bits as the arithmetic one.
    VORNAX_AVX2 static inline void iterate(__m256i& x, __m256i& y, __m256i& xx, __m256i& yy, __m256i cx, __m256i cy,
                                           __m256i& live, __m256i& steps) {
        const __m256i xy = _mm256_mul_epi32(x, y);
        const __m256i difference = _mm256_sub_epi64(xx, yy);
        y = _mm256_add_epi32(_mm256_srli_epi64(xy, 27), cy);
        x = _mm256_add_epi32(_mm256_srli_epi64(difference, 28), cx);
        xx = _mm256_mul_epi32(x, x);
        yy = _mm256_mul_epi32(y, y);
        // x² + y² < 4 ⇔ xx < 2^58 − yy: both sides fit signed 64 bits, where
        // the sum itself (up to 2^63) would not.
        const __m256i below = _mm256_cmpgt_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(std::int64_t{1} << 58), yy), xx);
        live = _mm256_and_si256(live, below);
        steps = _mm256_sub_epi64(steps, live);
    }
};

// Vectors in flight, as measured best on this kernel's arithmetic.
constexpr int kAvx2Vectors = 4;

}  // namespace kernels32
