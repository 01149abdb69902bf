// One orbit of VORN32's fixed-point iteration, as a value the fast kernels can
// save, restore and step: x and y in Fixed28, their squares as exact signed
// 64-bit products in units of 2^-56. The squares follow from x and y, so (x, y)
// alone is the orbit's state.
#pragma once

#include <cstdint>

#include "compute/kernels.h"

namespace kernels32 {

struct FixedOrbit {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int64_t xSquared = 0;
    std::int64_t ySquared = 0;
};

inline FixedOrbit fixedOrbitAt(std::int32_t x, std::int32_t y) {
    return {x, y, std::int64_t{x} * x, std::int64_t{y} * y};
}

// One iteration z := z² + c; true when the new iterate has escaped (x² + y² ≥ 4).
inline bool stepFixedOrbit(FixedOrbit& o, Fixed28 cx, Fixed28 cy) {
    const std::int64_t xy = std::int64_t{o.x} * o.y;
    const std::uint32_t yNew = static_cast<std::uint32_t>(xy >> 27) + static_cast<std::uint32_t>(cy);
    const std::uint32_t xNew =
        static_cast<std::uint32_t>((o.xSquared - o.ySquared) >> 28) + static_cast<std::uint32_t>(cx);
    o = fixedOrbitAt(static_cast<std::int32_t>(xNew), static_cast<std::int32_t>(yNew));
    // Unsigned: both squares of −8 sum to exactly 2^63.
    const std::uint64_t sum = static_cast<std::uint64_t>(o.xSquared) + static_cast<std::uint64_t>(o.ySquared);
    return (sum >> 32) >= (std::uint64_t{1} << 26);
}

}  // namespace kernels32
