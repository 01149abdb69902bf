// depthReal, the same in both builds: the iteration in the floating-point
// unit's extended format (64-bit significand, round to nearest), every value
// held in long double for the whole loop.
#pragma once

#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the real method needs the x87 extended format (64-bit significand)");

namespace x87 {

// The unit's initial state: extended precision, round to nearest, every
// exception masked (control word 037Fh). Linux starts every thread in it and
// nothing in the system changes it, so the kernel only checks it (one store
// of the control word, a few cycles) and loads the initial state when
// something did change it. The sticky exception flags are never read.
inline void ensureInitialState() {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    constexpr std::uint16_t kSignificant = 0x0F3F;  // precision, rounding, exception masks
    const std::uint16_t initial = 0x037F;
    if ((control & kSignificant) != (initial & kSignificant)) {
        __asm__ volatile("fldcw %0" : : "m"(initial));
    }
#endif
}

// The loop in its order: test, step, count. The last iterate is
// computed and not tested, so depths are 0 to depthLimit - 1.
inline std::uint16_t depthReal(double cx, double cy, std::int16_t depthLimit) {
    ensureInitialState();
    const long double realC = cx;
    const long double imagC = cy;
    const long double escapeLimit = 4.0L;
    long double x = 0.0L, y = 0.0L, xx = 0.0L, yy = 0.0L;
    std::uint16_t counter = static_cast<std::uint16_t>(depthLimit);
    for (;;) {
        // An unordered comparison (a NaN) does not stop the loop.
        if (xx + yy >= escapeLimit) break;
        const long double nextY = (x * y) * 2.0L + imagC;
        const long double nextX = (xx - yy) + realC;
        x = nextX;
        y = nextY;
        xx = x * x;
        yy = y * y;
        counter = static_cast<std::uint16_t>(counter - 1);
        if (counter == 0) break;
    }
    if (counter == 0) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(depthLimit) - counter);
}

}  // namespace x87
