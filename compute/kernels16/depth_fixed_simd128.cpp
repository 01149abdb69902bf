// VORN16's depthFixed on 128-bit vectors: signed 32 × 32 → 64-bit products,
// four lanes per vector, one vector in flight. The 16-bit build's roundings
// are those of whole products with the same bits dropped (see
// fixed_orbit16.h): a square is the square of the magnitude, and
// sign · ⌊|x|·|y| / 2^27⌋ is the signed product divided with rounding towards
// zero, ⌈p / 2^27⌉ for a negative p.
// Built where the compiler has vector extensions (compute/target_arithmetic.h).
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_VECTOR_EXTENSIONS

#include "compute/engine/fixed_lanes_simd128.h"
#include "compute/fast_kernels_simd128.h"

namespace kernels16 {
namespace {

using namespace fixed_lanes128;

// p / 2^27 rounded towards zero: a negative p first gains 2^27 − 1.
inline I64x2 shiftTowardsZero27(I64x2 p) {
    const I64x2 roundUp = {(std::int64_t{1} << 27) - 1, (std::int64_t{1} << 27) - 1};
    return (p + ((p >> 63) & roundUp)) >> 27;
}

struct Lanes {
    static inline void iterate(Orbits& o, I32x4& live, I32x4& steps) {
        // |x|·|y| ≤ 2^62 and x² ≤ 2^62: the signed products are exact.
        const I32x4 twoXY =
            lowHalves(shiftTowardsZero27(multiplyLow(o.x, o.y)), shiftTowardsZero27(multiplyHigh(o.x, o.y)));
        // Bits 12 to 43 of the 48-bit difference.
        const I32x4 xNew = add(lowHalves(reinterpret_cast<U64x2>(o.xx[0] - o.yy[0]) >> 12,
                                         reinterpret_cast<U64x2>(o.xx[1] - o.yy[1]) >> 12),
                               o.cx);
        const I32x4 yNew = add(twoXY, o.cy);
        o.x = xNew;
        o.y = yNew;
        o.xx[0] = multiplyLow(xNew, xNew) >> 16;
        o.xx[1] = multiplyHigh(xNew, xNew) >> 16;
        o.yy[0] = multiplyLow(yNew, yNew) >> 16;
        o.yy[1] = multiplyHigh(yNew, yNew) >> 16;
        // Upper 16 bits of the 48-bit sum below 400h ⇔ the sum < 2^42.
        const I64x2 limit = {std::int64_t{1} << 42, std::int64_t{1} << 42};
        live &= lowHalves(o.xx[0] + o.yy[0] < limit, o.xx[1] + o.yy[1] < limit);
        steps = sub(steps, live);
    }
};

// Vectors in flight: more run slower in V8, whose registers they overflow.
constexpr int kVectors = 1;

}  // namespace

void depthFixedRowSimd128(const Fixed28* cx, const Fixed28* cy, int count, std::int16_t depthLimit,
                          std::uint16_t* depths) {
    fixed_lanes128::depthRow<Lanes, kVectors, 16>(cx, cy, count, depthLimit, depths);
}

}  // namespace kernels16

#endif  // VORNAX_HAVE_VECTOR_EXTENSIONS
