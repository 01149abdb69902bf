// VORN32's plain kernels: depthFixed from exact 32 x 32 -> 64-bit products,
// the shared extended-precision depthReal.
#include "compute/kernels.h"
#include "compute/target_arithmetic.h"
#if VORNAX_HAVE_X87
#include "compute/depth_real_x87.h"
#else
#include "compute/depth_real_soft.h"
#endif

namespace kernels32 {

// On the unit where there is one, else on the software format (the web
// edition supplies its own, the same).
#if VORNAX_HAVE_X87
std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit) { return x87::depthReal(cx, cy, depthLimit); }
#elif !defined(VORNAX_WEB_EDITION)
std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit) {
    return softx87::depthReal(cx, cy, depthLimit);
}
#endif

// x, y in Fixed28; the squares exact in units of 2^-56. Additions wrap
// modulo 2^32 (done in unsigned arithmetic); >> of a negative value is
// arithmetic, so 2xy and x^2 - y^2 round towards minus infinity.
std::uint16_t depthFixed(Fixed28 cx, Fixed28 cy, std::int16_t depthLimit) {
    const std::uint16_t limit = static_cast<std::uint16_t>(depthLimit);
    std::uint16_t counter = limit;
    std::int32_t x = 0, y = 0;
    std::int64_t xx = 0, yy = 0;
    for (;;) {
        const std::int64_t twiceXY = (static_cast<std::int64_t>(x) * y) >> 27;
        const std::int64_t difference = (xx - yy) >> 28;
        const std::uint32_t nextY = static_cast<std::uint32_t>(twiceXY) + static_cast<std::uint32_t>(cy);
        const std::uint32_t nextX = static_cast<std::uint32_t>(difference) + static_cast<std::uint32_t>(cx);
        x = static_cast<std::int32_t>(nextX);
        y = static_cast<std::int32_t>(nextY);
        xx = static_cast<std::int64_t>(x) * x;
        yy = static_cast<std::int64_t>(y) * y;
        // Both squares are at most 2^62, so their sum fits unsigned 64 bits.
        const std::uint64_t sum = static_cast<std::uint64_t>(xx) + static_cast<std::uint64_t>(yy);
        if ((sum >> 32) >= 0x4000000u) break;  // x^2 + y^2 >= 4
        counter = static_cast<std::uint16_t>(counter - 1);
        if (counter == 0) break;
    }
    if (counter == 0) return 0;
    return static_cast<std::uint16_t>(limit - counter + 1);
}

}  // namespace kernels32
