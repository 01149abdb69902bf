// One orbit of VORN16's fixed-point iteration, as a value the fast kernels can
// save, restore and step. VORN16 forms its products from 16-bit halves, but
// every partial sum is carried, so the results are those of whole products
// with the low bits dropped where VORN16 drops them:
//   2xy      = sign · ⌊|x|·|y| / 2^27⌋ (towards zero), low 32 bits
//   x², y²   = ⌊|v|² / 2^16⌋, 48-bit values in units of 2^-40
//   x² − y²  = bits 12 to 43 of the 48-bit difference
// The squares follow from x and y, so (x, y) alone is the orbit's state.
#pragma once

#include <cstdint>

#include "compute/kernels.h"

namespace kernels16 {

struct FixedOrbit {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint64_t xSquared = 0;  // 48 bits
    std::uint64_t ySquared = 0;  // 48 bits
};

// Two's-complement magnitude: that of −8.0 is 80000000h.
inline std::uint32_t fixedMagnitude(std::int32_t v) {
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

inline std::uint64_t fixedSquare48(std::int32_t v) {
    const std::uint64_t m = fixedMagnitude(v);
    return (m * m) >> 16;
}

inline FixedOrbit fixedOrbitAt(std::int32_t x, std::int32_t y) { return {x, y, fixedSquare48(x), fixedSquare48(y)}; }

// One iteration z := z² + c; true when the new iterate has escaped (upper 16 bits
// of the 48-bit sum of the squares at least 400h).
inline bool stepFixedOrbit(FixedOrbit& o, Fixed28 cx, Fixed28 cy) {
    const std::uint64_t product = std::uint64_t{fixedMagnitude(o.x)} * fixedMagnitude(o.y);
    std::uint32_t twoXY = static_cast<std::uint32_t>(product >> 27);
    if ((o.x ^ o.y) < 0) twoXY = 0u - twoXY;
    const std::uint32_t yNew = twoXY + static_cast<std::uint32_t>(cy);
    const std::uint64_t difference = o.xSquared - o.ySquared;  // two's complement
    const std::uint32_t xNew = static_cast<std::uint32_t>(difference >> 12) + static_cast<std::uint32_t>(cx);
    o = fixedOrbitAt(static_cast<std::int32_t>(xNew), static_cast<std::int32_t>(yNew));
    return ((o.xSquared + o.ySquared) >> 32) >= 1024;
}

}  // namespace kernels16
