// VORN16's depthFixed on 128-bit vectors: unsigned 32 × 32 → 64-bit products
// of the magnitudes, four lanes per vector, one vector in flight. The
// 16-bit build's roundings are those of whole products with the same bits
// dropped (see fixed_orbit16.h).
#include "compute/engine/fixed_lanes_simd128.h"
#include "compute/fast_kernels_simd128.h"

namespace kernels16 {
namespace {

using namespace fixed_lanes128;

// Two's-complement magnitudes: that of −8.0 is 80000000h.
inline U32x4 magnitude(I32x4 v) {
    const I32x4 sign = v >> 31;
    return reinterpret_cast<U32x4>(sub(v ^ sign, sign));
}

struct Lanes {
    static inline void iterate(Orbits& o, I32x4& live, I32x4& steps) {
        const U32x4 ax = magnitude(o.x), ay = magnitude(o.y);
        // sign · ⌊|x|·|y| / 2^27⌋: negated where the signs differ.
        const I32x4 signs = (o.x ^ o.y) >> 31;
        const I32x4 twoXY = sub(lowHalves(multiplyLow(ax, ay) >> 27, multiplyHigh(ax, ay) >> 27) ^ signs, signs);
        // Bits 12 to 43 of the 48-bit difference.
        const I32x4 xNew = add(lowHalves(reinterpret_cast<U64x2>(o.xx[0] - o.yy[0]) >> 12,
                                         reinterpret_cast<U64x2>(o.xx[1] - o.yy[1]) >> 12),
                               o.cx);
        const I32x4 yNew = add(twoXY, o.cy);
        o.x = xNew;
        o.y = yNew;
        const U32x4 nx = magnitude(xNew), ny = magnitude(yNew);
        o.xx[0] = reinterpret_cast<I64x2>(multiplyLow(nx, nx) >> 16);
        o.xx[1] = reinterpret_cast<I64x2>(multiplyHigh(nx, nx) >> 16);
        o.yy[0] = reinterpret_cast<I64x2>(multiplyLow(ny, ny) >> 16);
        o.yy[1] = reinterpret_cast<I64x2>(multiplyHigh(ny, ny) >> 16);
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
