// The real method for many points: three orbits interleaved in one x87 loop,
// so the unit works on the others while one waits for its results. Every
// operation is the plain kernel's, with the same operands in the same order,
// on 64-bit significands with rounding to nearest; only the bookkeeping around
// the loop differs. The loop is written for the register stack by hand: the
// orbits' x and y stay in six registers, the squares are formed in place, the
// other two registers hold the products and sums of the moment, c is added
// straight from memory as a double (exactly what the plain kernel's conversion
// gives), 4 is compared from memory, and nothing is stored inside the loop.
//
// Each orbit saves its state (x, y) at iterations 64, 128, 256, ... (Brent)
// and, whenever the loop stops (at least every 64 iterations), compares its
// state with the last one saved: an exact repeat means the orbit is periodic
// and every state of its period has passed the escape test, so its depth is 0.
// Until the first save the state is compared with z_0 = 0. (x² and y² follow
// from x and y. Values that compare equal but differ in the sign of a zero
// give equal values forever.)
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "compute/depth_real_x87.h"
#include "compute/fast_kernels.h"
#include "compute/peak_loops.h"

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

// Why the loop stopped: the budget was spent, or orbit k escaped (kEscaped + k).
[[maybe_unused]] constexpr int kBudgetSpent = 0;  // the loop sets it; the caller tests only kEscaped
constexpr int kEscaped = 1;

struct Stretch {
    int steps;  // iterations every orbit completed
    int end;
};

constexpr int kOrbits = 3;

// The byte offsets the loop addresses the three orbits' fields by.
static_assert(sizeof(RealOrbit) == 96 && offsetof(RealOrbit, x) == 0 && offsetof(RealOrbit, y) == 16 &&
              offsetof(RealOrbit, cx) == 64 && offsetof(RealOrbit, cy) == 72);
#define ORBIT_X0 "0"
#define ORBIT_Y0 "16"
#define ORBIT_CX0 "64"
#define ORBIT_CY0 "72"
#define ORBIT_X1 "96"
#define ORBIT_Y1 "112"
#define ORBIT_CX1 "160"
#define ORBIT_CY1 "168"
#define ORBIT_X2 "192"
#define ORBIT_Y2 "208"
#define ORBIT_CX2 "256"
#define ORBIT_CY2 "264"

const float kEscapeLimit = 4.0f;

// Iterates the three orbits until one of them escapes (x² + y² ≥ *escapeLimit)
// or `budget` (≥ 1) iterations are done. Each iteration tests z_n of the first orbit and steps
// it to z_(n+1), then the same for the second and the third. So when orbit k
// escapes, the orbits before it are one step further than the others; after
// kBudgetSpent all are at z_(n+1) and untested. The caller tests what it gets.
// An escaped orbit's x and y are left undefined: its depth is n.
Stretch iterateOrbits(RealOrbit* o, int budget, const float* escapeLimit) {
    int steps = 0;
    int end = 0;
    // Stack: orbit k's two values in st(2k) and st(2k + 1). Per orbit, x in
    // slot P, y in slot Q:
    //   y' = (x·y)·2 + cy, left in slot P;
    //   xx and yy squared in place, their sum compared with 4 (C0 set: below,
    //   or unordered, which counts as below);
    //   x' = (xx − yy) + cx, left in slot Q.
    // So x and y change slots with every iteration, and the loop is unrolled
    // twice, once for each arrangement. Args: P, P + 1, Q + 1.
#define VORNAX_ORBIT(p, p1, q1, cx, cy, escaped) \
    "fld %%st(" p ")\n\t"                        \
    "fmul %%st(" q1 "), %%st\n\t"                \
    "fadd %%st(0), %%st\n\t"                     \
    "faddl " cy "\n\t"                           \
    "fxch %%st(" p1 ")\n\t"                      \
    "fmul %%st(0), %%st\n\t"                     \
    "fxch %%st(" q1 ")\n\t"                      \
    "fmul %%st(0), %%st\n\t"                     \
    "fld %%st(" q1 ")\n\t"                       \
    "fadd %%st(1), %%st\n\t"                     \
    "fcomps %[four]\n\t"                         \
    "fnstsw %%ax\n\t"                            \
    "testb $1, %%ah\n\t"                         \
    "jz " escaped "\n\t"                         \
    "fsubr %%st(" q1 "), %%st\n\t"               \
    "faddl " cx "\n\t"                           \
    "fstp %%st(" q1 ")\n\t"
    // The loop loads and stores the orbits' x and y in place and adds their c
    // from there: all operands are offsets from one address register, so
    // they need no more registers even in an unoptimised build.
    __asm__ volatile(
        "fldt " ORBIT_Y2 "(%[o])\n\t"
        "fldt " ORBIT_X2 "(%[o])\n\t"
        "fldt " ORBIT_Y1 "(%[o])\n\t"
        "fldt " ORBIT_X1 "(%[o])\n\t"
        "fldt " ORBIT_Y0 "(%[o])\n\t"
        "fldt " ORBIT_X0 "(%[o])\n\t"
        "1:\n\t"
        VORNAX_ORBIT("0", "1", "2", ORBIT_CX0 "(%[o])", ORBIT_CY0 "(%[o])", "2f")
        VORNAX_ORBIT("2", "3", "4", ORBIT_CX1 "(%[o])", ORBIT_CY1 "(%[o])", "3f")
        VORNAX_ORBIT("4", "5", "6", ORBIT_CX2 "(%[o])", ORBIT_CY2 "(%[o])", "4f")
        "incl %[steps]\n\t"
        "cmpl %[budget], %[steps]\n\t"
        "jge 5f\n\t"
        VORNAX_ORBIT("1", "2", "1", ORBIT_CX0 "(%[o])", ORBIT_CY0 "(%[o])", "2f")
        VORNAX_ORBIT("3", "4", "3", ORBIT_CX1 "(%[o])", ORBIT_CY1 "(%[o])", "3f")
        VORNAX_ORBIT("5", "6", "5", ORBIT_CX2 "(%[o])", ORBIT_CY2 "(%[o])", "4f")
        "incl %[steps]\n\t"
        "cmpl %[budget], %[steps]\n\t"
        "jl 1b\n\t"
        "5:\n\t"
        "movl $0, %[end]\n\t"
        "jmp 7f\n\t"
        "2:\n\t"
        "movl $1, %[end]\n\t"
        "jmp 6f\n\t"
        "3:\n\t"
        "movl $2, %[end]\n\t"
        "jmp 6f\n\t"
        "4:\n\t"
        "movl $3, %[end]\n\t"
        "6:\n\t"
        "fstp %%st(0)\n\t"  // the escaped orbit's yy
        "7:\n\t"
        "fstpt " ORBIT_X0 "(%[o])\n\t"
        "fstpt " ORBIT_Y0 "(%[o])\n\t"
        "fstpt " ORBIT_X1 "(%[o])\n\t"
        "fstpt " ORBIT_Y1 "(%[o])\n\t"
        "fstpt " ORBIT_X2 "(%[o])\n\t"
        "fstpt " ORBIT_Y2 "(%[o])\n\t"
        : [steps] "+r"(steps), [end] "=&r"(end)
        : [o] "r"(o), [four] "m"(*escapeLimit), [budget] "r"(budget)
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "ax", "cc", "memory");
#undef VORNAX_ORBIT
#undef ORBIT_X0
#undef ORBIT_Y0
#undef ORBIT_CX0
#undef ORBIT_CY0
#undef ORBIT_X1
#undef ORBIT_Y1
#undef ORBIT_CX1
#undef ORBIT_CY1
#undef ORBIT_X2
#undef ORBIT_Y2
#undef ORBIT_CX2
#undef ORBIT_CY2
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

// The kernel; with kCount it also notes in iterations[i] how many iterations
// point i took until it was decided.
template <bool kCount>
void realRow(const double* cxs, const double* cys, int count, std::int16_t depthLimit, std::uint16_t* depths,
             std::uint32_t* iterations) {
    x87::ensureInitialState();  // extended precision, round to nearest, masked
    // The iterates z_1 to z_(depthLimit − 1) are tested; the last one computed is not.
    const int limit = depthLimit - 1;
    if (limit < 1) {
        for (int i = 0; i < count; ++i) depths[i] = 0;
        if constexpr (kCount) {
            for (int i = 0; i < count; ++i) iterations[i] = 0;
        }
        return;
    }
    RealOrbit orbits[kOrbits];
    int next = 0;
    int active = 0;
    // Takes the next point that the loop can run; a c that is not finite gets
    // the plain kernel (its NaNs would make every comparison unordered).
    auto takeNext = [&](RealOrbit& o) {
        while (next < count) {
            const int index = next++;
            if (std::isfinite(cxs[index]) && std::isfinite(cys[index])) {
                begin(o, index, cxs, cys);
                return true;
            }
            depths[index] = x87::depthReal(cxs[index], cys[index], depthLimit);
            if constexpr (kCount) iterations[index] = depths[index] == 0 ? limit : depths[index];
        }
        makeIdle(o);
        return false;
    };
    for (RealOrbit& o : orbits) {
        if (takeNext(o)) ++active;
    }
    while (active > 0) {
        int budget = kCheckEvery;
        for (const RealOrbit& o : orbits) {
            if (o.pixel >= 0 && stepsUntilDue(o, limit) < budget) budget = stepsUntilDue(o, limit);
        }
        const Stretch stretch = iterateOrbits(orbits, budget, &kEscapeLimit);
        const int escaped = stretch.end - kEscaped;  // −1: none
        for (int k = 0; k < kOrbits; ++k) {
            RealOrbit& o = orbits[k];
            // Orbits before the escaped one did the escaped iteration's step too.
            const int steps = stretch.steps + (escaped >= 0 && k < escaped ? 1 : 0);
            o.n += steps;
            unswap(o, steps);
            if (o.pixel < 0) continue;
            const int depth = k == escaped ? o.n : settle(o, limit);
            if (depth < 0) continue;
            depths[o.pixel] = static_cast<std::uint16_t>(depth);
            if constexpr (kCount) iterations[o.pixel] = static_cast<std::uint32_t>(o.n);
            if (!takeNext(o)) --active;
        }
    }
}

}  // namespace

void depthRealRowInterleaved(const double* cxs, const double* cys, int count, std::int16_t depthLimit,
                             std::uint16_t* depths) {
    realRow<false>(cxs, cys, count, depthLimit, depths, nullptr);
}

void depthRealRowCounted(const double* cxs, const double* cys, int count, std::int16_t depthLimit,
                         std::uint16_t* depths, std::uint32_t* iterations) {
    realRow<true>(cxs, cys, count, depthLimit, depths, iterations);
}

std::uint64_t depthRealPeakInterleaved(const double* cxs, const double* cys, int count, int iterations,
                                       std::uint64_t& checksum) {
    x87::ensureInitialState();
    // Every comparison with NaN is unordered, which the loop takes as "below".
    static const float neverReached = std::nanf("");
    std::uint64_t laneIterations = 0;
    for (int first = 0; first < count; first += kOrbits) {
        RealOrbit orbits[kOrbits];
        for (int k = 0; k < kOrbits; ++k) begin(orbits[k], (first + k) % count, cxs, cys);
        const Stretch stretch = iterateOrbits(orbits, iterations, &neverReached);
        checksum += static_cast<std::uint64_t>(stretch.steps) + static_cast<std::uint64_t>(stretch.end);
        laneIterations += static_cast<std::uint64_t>(kOrbits) * static_cast<std::uint64_t>(stretch.steps);
    }
    return laneIterations;
}
