// The real method for many points: two orbits interleaved in one x87 loop, so
// the unit works on one while the other waits for its results. Every
// operation is the plain kernel's, with the same operands in the same order,
// on 64-bit significands with rounding to nearest; only the bookkeeping around
// the loop differs. The loop is written for the register stack by hand: both
// orbits' x and y and the constant 4 stay in registers, the squares are formed
// in place, c is added straight from memory as a double (exactly what
// the plain kernel's conversion gives), and nothing is stored inside the loop.
//
// Each orbit saves its state (x, y) at iterations 64, 128, 256, ... (Brent)
// and, whenever the loop stops (at least every 64 iterations), compares its
// state with the last one saved: an exact repeat means the orbit is periodic
// and every state of its period has passed the escape test, so its depth is 0.
// Until the first save the state is compared with z_0 = 0. (x² and y² follow
// from x and y. Values that compare equal but differ in the sign of a zero
// give equal values forever.)
#include <cmath>
#include <cstdint>

#include "compute/depth_real_x87.h"
#include "compute/fast_kernels.h"

namespace {

// The first save comes late enough that most escaping orbits never stop for
// it; between two stops of the loop at most kCheckEvery iterations pass.
constexpr int kFirstSave = 64;
constexpr int kCheckEvery = 64;

struct RealOrbit {
    long double x = 0, y = 0;
    long double savedX = 0, savedY = 0;
    double cx = 0, cy = 0;
    int n = 0;       // iterations done
    int saveAt = kFirstSave;  // next iteration at which the state is saved
    int pixel = -1;  // point index, −1 when idle
};

// Why the loop stopped.
enum StretchEnd : int { kBudgetSpent = 0, kFirstEscaped = 1, kSecondEscaped = 2 };

struct Stretch {
    int steps;  // iterations both orbits completed
    int end;    // StretchEnd
};

// Iterates both orbits until one of them escapes or `budget` (≥ 1)
// iterations are done. Each iteration tests z_n of the first orbit and steps it
// to z_(n+1), then the same for the second. So after kFirstEscaped the second
// orbit is at z_n, after kSecondEscaped the first is one step further, and
// after kBudgetSpent both are at z_(n+1) and untested; the caller tests what it
// gets. An escaped orbit's x and y are left undefined: its depth is n.
Stretch iteratePair(RealOrbit& a, RealOrbit& b, int budget) {
    static const long double escapeLimit = 4.0L;
    int steps = 0;
    int end = 0;
    // Stack: the first orbit's two values in st(0) and st(1), the second's in
    // st(2) and st(3), 4 in st(4). Per orbit, x in slot P, y in slot Q:
    //   y' = (x·y)·2 + cy, left in slot P;
    //   xx and yy squared in place, their sum tested against 4 (an unordered
    //   result counts as below);
    //   x' = (xx − yy) + cx, left in slot Q.
    // So x and y change slots with every iteration, and the loop is unrolled
    // twice, once for each arrangement. Args: P, P + 1, Q + 1.
#define VORNAX_ORBIT(p, p1, q1, cx, cy, escaped) \
    "fld %%st(" p ")\n\t"                        \
    "fmul %%st(" q1 "), %%st\n\t"                \
    "fadd %%st(0), %%st\n\t"                     \
    "faddl %[" cy "]\n\t"                        \
    "fxch %%st(" p1 ")\n\t"                      \
    "fmul %%st(0), %%st\n\t"                     \
    "fxch %%st(" q1 ")\n\t"                      \
    "fmul %%st(0), %%st\n\t"                     \
    "fld %%st(" q1 ")\n\t"                       \
    "fadd %%st(1), %%st\n\t"                     \
    "fucomip %%st(6), %%st\n\t"                  \
    "jae " escaped "\n\t"                        \
    "fsubr %%st(" q1 "), %%st\n\t"               \
    "faddl %[" cx "]\n\t"                        \
    "fstp %%st(" q1 ")\n\t"
    __asm__ volatile(
        "fldt %[four]\n\t"
        "fldt %[yb]\n\t"
        "fldt %[xb]\n\t"
        "fldt %[ya]\n\t"
        "fldt %[xa]\n\t"
        "1:\n\t"
        VORNAX_ORBIT("0", "1", "2", "cxa", "cya", "2f")
        VORNAX_ORBIT("2", "3", "4", "cxb", "cyb", "3f")
        "incl %[steps]\n\t"
        "cmpl %[budget], %[steps]\n\t"
        "jge 4f\n\t"
        VORNAX_ORBIT("1", "2", "1", "cxa", "cya", "2f")
        VORNAX_ORBIT("3", "4", "3", "cxb", "cyb", "3f")
        "incl %[steps]\n\t"
        "cmpl %[budget], %[steps]\n\t"
        "jl 1b\n\t"
        "4:\n\t"
        "movl $0, %[end]\n\t"
        "jmp 5f\n\t"
        "2:\n\t"
        "movl $1, %[end]\n\t"
        "fstp %%st(0)\n\t"  // the escaped orbit's yy
        "jmp 5f\n\t"
        "3:\n\t"
        "movl $2, %[end]\n\t"
        "fstp %%st(0)\n\t"
        "5:\n\t"
        "fstpt %[xa]\n\t"
        "fstpt %[ya]\n\t"
        "fstpt %[xb]\n\t"
        "fstpt %[yb]\n\t"
        "fstp %%st(0)\n\t"
        : [xa] "+m"(a.x), [ya] "+m"(a.y), [xb] "+m"(b.x), [yb] "+m"(b.y), [steps] "+r"(steps), [end] "=&r"(end)
        : [four] "m"(escapeLimit), [cxa] "m"(a.cx), [cya] "m"(a.cy), [cxb] "m"(b.cx), [cyb] "m"(b.cy),
          [budget] "r"(budget)
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "cc", "memory");
#undef VORNAX_ORBIT
    return {steps, end};
}

// After an odd number of steps an orbit's x and y were left in each other's slots.
void unswap(RealOrbit& o, int steps) {
    if (steps % 2 != 0) {
        const long double x = o.y;
        o.y = o.x;
        o.x = x;
    }
}

void begin(RealOrbit& o, int index, const double* cx, const double* cy) {
    o = RealOrbit{};
    o.cx = cx[index];
    o.cy = cy[index];
    o.pixel = index;
}

// An idle orbit iterates c = 0 from 0: it never escapes and never matches x = 1.
void makeIdle(RealOrbit& o) {
    o = RealOrbit{};
    o.savedX = 1;
}

// The number of iterations after which an active orbit needs looking at anyway.
int stepsUntilDue(const RealOrbit& o, int limit) {
    const int until = o.saveAt < limit ? o.saveAt : limit;
    return until - o.n;
}

// After the loop stopped, with z_n untested: the depth when the orbit is
// decided, −1 when it goes on.
int settle(RealOrbit& o, int limit) {
    const long double xx = o.x * o.x;
    const long double yy = o.y * o.y;
    if (xx + yy >= 4.0L) return o.n;
    if (o.x == o.savedX && o.y == o.savedY) return 0;
    if (o.n == limit) return 0;
    if (o.n == o.saveAt) {
        o.savedX = o.x;
        o.savedY = o.y;
        o.saveAt *= 2;
    }
    return -1;
}

}  // namespace

void depthRealRowInterleaved(const double* cxs, const double* cys, int count, std::int16_t depthLimit,
                             std::uint16_t* depths) {
    x87::ensureInitialState();  // extended precision, round to nearest, masked
    // The iterates z_1 to z_(maxDepth − 1) are tested; the last one computed is not.
    const int limit = depthLimit - 1;
    if (limit < 1) {
        for (int i = 0; i < count; ++i) depths[i] = 0;
        return;
    }
    RealOrbit orbits[2];
    int next = 0;
    int active = 0;
    // Takes the next point that the pair loop can run; a c that is not finite
    // gets the plain kernel (its NaNs would stop the loop at every step).
    auto takeNext = [&](RealOrbit& o) {
        while (next < count) {
            const int index = next++;
            if (std::isfinite(cxs[index]) && std::isfinite(cys[index])) {
                begin(o, index, cxs, cys);
                return true;
            }
            depths[index] = x87::depthReal(cxs[index], cys[index], depthLimit);
        }
        makeIdle(o);
        return false;
    };
    for (RealOrbit& o : orbits) {
        if (takeNext(o)) ++active;
    }
    while (active > 0) {
        RealOrbit& a = orbits[0];
        RealOrbit& b = orbits[1];
        int budget = kCheckEvery;
        for (const RealOrbit& o : orbits) {
            if (o.pixel >= 0 && stepsUntilDue(o, limit) < budget) budget = stepsUntilDue(o, limit);
        }
        const Stretch stretch = iteratePair(a, b, budget);
        const int stepsA = stretch.steps + (stretch.end == kSecondEscaped ? 1 : 0);
        a.n += stepsA;
        b.n += stretch.steps;
        unswap(a, stepsA);
        unswap(b, stretch.steps);
        for (RealOrbit& o : orbits) {
            if (o.pixel < 0) continue;
            const bool escaped = (&o == &a && stretch.end == kFirstEscaped) || (&o == &b && stretch.end == kSecondEscaped);
            const int depth = escaped ? o.n : settle(o, limit);
            if (depth < 0) continue;
            depths[o.pixel] = static_cast<std::uint16_t>(depth);
            if (!takeNext(o)) --active;
        }
    }
}
