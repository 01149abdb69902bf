// The lanes of VORN32's depthFixed on AVX-512: signed 32 × 32 → 64-bit products on the
// even 32-bit elements (vpmuldq), eight lanes per vector, several vectors in
// flight.
#pragma once

#include "compute/engine/fixed_lanes_avx512.h"

namespace kernels32 {

struct Avx512Lanes {
    // Only the low 32 bits of x and y matter: the products read only those, and
    // a logical shift leaves the same low 32 bits as the arithmetic one.
    VORNAX_AVX512 static inline void iterate(__m512i& x, __m512i& y, __m512i& xx, __m512i& yy, __m512i cx, __m512i cy,
                                             __mmask8& live, __m512i& steps) {
        const __m512i xy = _mm512_mul_epi32(x, y);
        const __m512i difference = _mm512_sub_epi64(xx, yy);
        y = _mm512_add_epi32(_mm512_srli_epi64(xy, 27), cy);
        x = _mm512_add_epi32(_mm512_srli_epi64(difference, 28), cx);
        xx = _mm512_mul_epi32(x, x);
        yy = _mm512_mul_epi32(y, y);
        // x² + y² < 4 ⇔ xx < 2^58 − yy: both sides fit signed 64 bits, where
        // the sum itself (up to 2^63) would not.
        live = _mm512_mask_cmplt_epi64_mask(live, xx, _mm512_sub_epi64(_mm512_set1_epi64(std::int64_t{1} << 58), yy));
        steps = _mm512_mask_add_epi64(steps, live, steps, _mm512_set1_epi64(1));
    }
};

// Vectors in flight, as measured best on this kernel's arithmetic.
constexpr int kAvx512Vectors = 5;

}  // namespace kernels32
