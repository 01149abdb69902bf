// VORN16's plain kernels: depthFixed built from 16 x 16-bit products with
// 48-bit squares, as the 8088 computes it, and the shared extended-precision
// depthReal.
#include "compute/kernels.h"
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_X87
#include "compute/depth_real_x87.h"
#else
#include "compute/depth_real_soft.h"
#endif

namespace kernels16 {

namespace {

constexpr std::uint64_t kMask48 = (std::uint64_t{1} << 48) - 1;

// Two's-complement magnitude; that of -8.0 (80000000h) is 80000000h.
inline std::uint32_t magnitude(std::int32_t v) {
    const std::uint32_t bits = static_cast<std::uint32_t>(v);
    return v < 0 ? 0u - bits : bits;
}

// floor(a * b / 2^16): the four 16 x 16-bit partial products, the low half
// of lo*lo dropped. Every partial sum is exact in 64 bits, so this is the
// three-word accumulator's value.
inline std::uint64_t upperProduct48(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t ah = a >> 16, al = a & 0xFFFF, bh = b >> 16, bl = b & 0xFFFF;
    return ((ah * bh) << 16) + ah * bl + al * bh + ((al * bl) >> 16);
}

// floor(v^2 / 2^16) from three products: h^2 * 2^16 + 2hl + high half of l^2.
inline std::uint64_t upperSquare48(std::uint32_t v) {
    const std::uint64_t h = v >> 16, l = v & 0xFFFF;
    return ((h * h) << 16) + 2 * (h * l) + ((l * l) >> 16);
}

// The upper 32 bits of a 48-bit value shifted left by `shift` within 48 bits.
inline std::uint32_t upper32After(std::uint64_t value48, int shift) {
    return static_cast<std::uint32_t>(((value48 << shift) & kMask48) >> 16);
}

}  // namespace

// On the unit where there is one, else on the software format (the web
// edition supplies its own, the same).
#if VORNAX_HAVE_X87
std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit) { return x87::depthReal(cx, cy, depthLimit); }
#elif !defined(VORNAX_WEB_EDITION)
std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit) {
    return softx87::depthReal(cx, cy, depthLimit);
}
#endif

// x, y in Fixed28; the squares in units of 2^-40. 2xy is rounded towards
// zero, x^2 - y^2 from the truncated squares; additions wrap modulo 2^32.
std::uint16_t depthFixed(Fixed28 cx, Fixed28 cy, std::int16_t depthLimit) {
    const std::uint16_t limit = static_cast<std::uint16_t>(depthLimit);
    std::uint16_t counter = limit;
    std::int32_t x = 0, y = 0;
    std::uint64_t xx = 0, yy = 0;  // 48 bits each
    for (;;) {
        std::uint32_t twiceXY = upper32After(upperProduct48(magnitude(x), magnitude(y)), 5);
        if ((x < 0) != (y < 0)) twiceXY = 0u - twiceXY;
        const std::uint32_t difference = upper32After((xx - yy) & kMask48, 4);
        const std::uint32_t nextY = twiceXY + static_cast<std::uint32_t>(cy);
        const std::uint32_t nextX = difference + static_cast<std::uint32_t>(cx);
        x = static_cast<std::int32_t>(nextX);
        y = static_cast<std::int32_t>(nextY);
        yy = upperSquare48(magnitude(y));
        xx = upperSquare48(magnitude(x));
        // Each square is at most 2^46, so the 48-bit sum never carries out.
        if (((xx + yy) >> 32) >= 0x400u) break;  // x^2 + y^2 >= 4, up to the dropped bits
        counter = static_cast<std::uint16_t>(counter - 1);
        if (counter == 0) break;
    }
    if (counter == 0) return 0;
    return static_cast<std::uint16_t>(limit - counter + 1);
}

}  // namespace kernels16
