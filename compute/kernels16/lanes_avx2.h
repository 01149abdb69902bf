// The lanes of VORN16's depthFixed on AVX2: signed 32 × 32 → 64-bit products on the even
// 32-bit elements (vpmuldq), four lanes per vector, several vectors in
// flight. The 16-bit build's roundings are those of whole products with the
// same bits dropped (see fixed_orbit16.h and the AVX-512 kernel).
#pragma once

#include "compute/engine/fixed_lanes_avx2.h"

namespace kernels16 {

struct Avx2Lanes {
    // Only the low 32 bits of x and y matter (see the VORN32 kernel).
    VORNAX_AVX2 static inline void iterate(__m256i& x, __m256i& y, __m256i& xx, __m256i& yy, __m256i cx, __m256i cy,
                                           __m256i& live, __m256i& steps) {
        // |x|·|y| ≤ 2^62 and x² ≤ 2^62: the signed products are exact.
        const __m256i product = _mm256_mul_epi32(x, y);
        const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), product);
        const __m256i rounding = _mm256_and_si256(negative, _mm256_set1_epi64x((std::int64_t{1} << 27) - 1));
        const __m256i twoXY = _mm256_srli_epi64(_mm256_add_epi64(product, rounding), 27);
        const __m256i difference = _mm256_sub_epi64(xx, yy);
        y = _mm256_add_epi32(twoXY, cy);
        x = _mm256_add_epi32(_mm256_srli_epi64(difference, 12), cx);
        xx = _mm256_srli_epi64(_mm256_mul_epi32(x, x), 16);
        yy = _mm256_srli_epi64(_mm256_mul_epi32(y, y), 16);
        // Upper 16 bits of the 48-bit sum below 400h ⇔ the sum < 2^42.
        const __m256i below = _mm256_cmpgt_epi64(_mm256_set1_epi64x(std::int64_t{1} << 42), _mm256_add_epi64(xx, yy));
        live = _mm256_and_si256(live, below);
        steps = _mm256_sub_epi64(steps, live);
    }
};

// Vectors in flight, as measured best on this kernel's arithmetic.
constexpr int kAvx2Vectors = 4;

}  // namespace kernels16
