// The lanes of VORN16's depthFixed on AVX-512: signed 32 × 32 → 64-bit products on the
// even 32-bit elements (vpmuldq), eight lanes per vector, several vectors in
// flight. The 16-bit build's roundings are those of whole products with the
// same bits dropped (see fixed_orbit16.h): a square is the square of the
// magnitude, and sign · ⌊|x|·|y| / 2^27⌋ is the signed product divided with
// rounding towards zero, ⌈p / 2^27⌉ for a negative p.
#pragma once

#include "compute/engine/fixed_lanes_avx512.h"

namespace kernels16 {

struct Avx512Lanes {
    // Only the low 32 bits of x and y matter (see the VORN32 kernel).
    VORNAX_AVX512 static inline void iterate(__m512i& x, __m512i& y, __m512i& xx, __m512i& yy, __m512i cx, __m512i cy,
                                             __mmask8& live, __m512i& steps) {
        // |x|·|y| ≤ 2^62 and x² ≤ 2^62: the signed products are exact.
        const __m512i product = _mm512_mul_epi32(x, y);
        const __mmask8 negative = _mm512_movepi64_mask(product);
        const __m512i twoXY = _mm512_srli_epi64(
            _mm512_mask_add_epi64(product, negative, product, _mm512_set1_epi64((std::int64_t{1} << 27) - 1)), 27);
        const __m512i difference = _mm512_sub_epi64(xx, yy);
        y = _mm512_add_epi32(twoXY, cy);
        x = _mm512_add_epi32(_mm512_srli_epi64(difference, 12), cx);
        xx = _mm512_srli_epi64(_mm512_mul_epi32(x, x), 16);
        yy = _mm512_srli_epi64(_mm512_mul_epi32(y, y), 16);
        // Upper 16 bits of the 48-bit sum below 400h ⇔ the sum < 2^42.
        live = _mm512_mask_cmplt_epi64_mask(live, _mm512_add_epi64(xx, yy), _mm512_set1_epi64(std::int64_t{1} << 42));
        steps = _mm512_mask_add_epi64(steps, live, steps, _mm512_set1_epi64(1));
    }
};

// Vectors in flight, as measured best on this kernel's arithmetic.
constexpr int kAvx512Vectors = 5;

}  // namespace kernels16
