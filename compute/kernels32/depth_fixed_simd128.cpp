// VORN32's depthFixed on 128-bit vectors: exact signed 32 × 32 → 64-bit
// products, four lanes per vector, one vector in flight.
// Built where the compiler has vector extensions (compute/target_arithmetic.h).
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_VECTOR_EXTENSIONS

#include "compute/engine/fixed_lanes_simd128.h"
#include "compute/fast_kernels_simd128.h"

namespace kernels32 {
namespace {

using namespace fixed_lanes128;

struct Lanes {
    static inline void iterate(Orbits& o, I32x4& live, I32x4& steps) {
        // Only the low 32 bits of the shifted products are kept, so a logical
        // shift does as the arithmetic one.
        const I32x4 yNew = add(lowHalves(reinterpret_cast<U64x2>(multiplyLow(o.x, o.y)) >> 27,
                                         reinterpret_cast<U64x2>(multiplyHigh(o.x, o.y)) >> 27),
                               o.cy);
        const I32x4 xNew = add(lowHalves(reinterpret_cast<U64x2>(o.xx[0] - o.yy[0]) >> 28,
                                         reinterpret_cast<U64x2>(o.xx[1] - o.yy[1]) >> 28),
                               o.cx);
        o.x = xNew;
        o.y = yNew;
        o.xx[0] = multiplyLow(xNew, xNew);
        o.xx[1] = multiplyHigh(xNew, xNew);
        o.yy[0] = multiplyLow(yNew, yNew);
        o.yy[1] = multiplyHigh(yNew, yNew);
        // x² + y² < 4 ⇔ xx < 2^58 − yy: both sides fit signed 64 bits, where
        // the sum itself (up to 2^63) would not.
        const I64x2 four = {std::int64_t{1} << 58, std::int64_t{1} << 58};
        live &= lowHalves(four - o.yy[0] > o.xx[0], four - o.yy[1] > o.xx[1]);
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

}  // namespace kernels32

#endif  // VORNAX_HAVE_VECTOR_EXTENSIONS
