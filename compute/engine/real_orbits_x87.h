// The real method for many points: three orbits interleaved in one x87 loop,
// so the unit works on the others while one waits for its results. Every
// operation is the plain kernel's, with the same operands in the same order,
// on 64-bit significands with rounding to nearest; only the bookkeeping around
// the loop differs. The loop is written for the register stack by hand: the
// orbits' x and y stay in six registers, the squares are formed in place, the
// other two registers hold the products and sums of the moment, c is added
// straight from memory as a double (exactly what the plain kernel's conversion
// gives), 4 is compared from memory, and nothing is stored inside the loop.
// An orbit that escapes takes the next point inside the loop, so the other
// two go on; the loop stops every 64 steps, or when an orbit is at the
// limit, or when an orbit escapes and no point is left.
//
// Whenever the loop stops, each orbit compares its state (x, y) with the
// last one it saved: an exact repeat means the orbit is periodic and every
// state of its period has passed the escape test, so its depth is 0. It saves
// its state at the first stop from iteration 64 on, then at the first stop
// after twice as many iterations as at its last save (Brent). Until the
// first save the state is compared with z_0 = 0. Which stops compare and save
// decides only how soon a periodic orbit is found, never its depth. (x² and y² follow
// from x and y. Values that compare equal but differ in the sign of a zero
// give equal values forever.)
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "compute/depth_real_x87.h"
#include "compute/fast_kernels.h"

// Everything here has internal linkage, as in one file: the kernel of the
// programs and the benchmark's counting variant each get their own copy.
namespace real_orbits {

// The first save comes late enough that most escaping orbits never make
// one; between two stops of the loop at most kCheckEvery steps pass.
constexpr int kFirstSave = 64;
constexpr int kCheckEvery = 64;

struct RealOrbit {
    long double x = 0, y = 0;
    long double savedX = 0, savedY = 0;
    double cx = 0, cy = 0;
    int n = 0;                // iterations done
    int saveAt = kFirstSave;  // the state is saved at the first stop from this iteration on
    int pixel = -1;           // point index, −1 when idle
};

// Why the loop stopped: the budget was spent, or orbit k escaped (kEscaped + k).
[[maybe_unused]] constexpr int kBudgetSpent = 0;  // the loop sets it; the caller tests only kEscaped
constexpr int kEscaped = 1;

struct Stretch {
    int steps;  // iterations every orbit completed
    int end;
};

constexpr int kOrbits = 3;
// Points waiting for an orbit; the loop takes a few per call.
constexpr int kQueue = 32;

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

// A point waiting for an orbit that escapes inside the loop: the loop takes
// its c and notes in `escape` (4·t + k) that orbit k escaped in step t (the
// t-th time the loop passed all three orbits) and took this point, whose z_0
// is tested in step t + 1.
struct Pending {
    double cx, cy;
    int pixel;
    int escape;
};
static_assert(sizeof(Pending) == 24 && offsetof(Pending, cx) == 0 && offsetof(Pending, cy) == 8 &&
              offsetof(Pending, escape) == 20);

// Iterates the three orbits until `budget` (≥ 1) steps are done or an orbit
// escapes when no point is pending. Each step tests z_n of the first orbit
// and steps it to z_(n+1), then the same for the second and the third. An
// orbit that escapes while points are pending takes the next of them,
// [*next, end), inside the loop: z = 0 in its two registers, its c in place.
// When an orbit k escapes with none pending the loop stops: the orbits
// before it are one step further than the others. After kBudgetSpent all are
// at z_(n+1) and untested. The caller tests what it gets. An escaped orbit's
// x and y are left undefined: its depth is n.
static inline Stretch iterateOrbits(RealOrbit* o, int budget, const float* escapeLimit, Pending*& next,
                                    const Pending* end) {
    int steps = 0;
    int stop = 0;
    Pending* queue = next;
    // The assembly stays one instruction a line.
    // clang-format off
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
    // Orbit k escaped (its yy on top, its registers st(2k + 1), st(2k + 2)
    // below it): with a point pending, drop yy, zero both registers, move the
    // point's c into the orbit, note the escape and go on after the orbit's
    // place in the loop; with none, stop.
#define VORNAX_REFILL(k, reg1, reg2, cx, cy, stopLabel, back) \
    "cmpq %[end], %[queue]\n\t"                               \
    "jae " stopLabel "\n\t"                                   \
    "fstp %%st(0)\n\t"                                        \
    "fldz\n\t"                                                \
    "fst %%st(" reg1 ")\n\t"                                  \
    "fstp %%st(" reg2 ")\n\t"                                 \
    "movq 0(%[queue]), %%rax\n\t"                             \
    "movq %%rax, " cx "\n\t"                                  \
    "movq 8(%[queue]), %%rax\n\t"                             \
    "movq %%rax, " cy "\n\t"                                  \
    "leal " k "(,%q[steps],4), %%eax\n\t"                    \
    "movl %%eax, 20(%[queue])\n\t"                            \
    "addq $24, %[queue]\n\t"                                  \
    "jmp " back "\n\t"
    // The loop loads and stores the orbits' x and y in place and adds their c
    // from there: all operands are offsets from one address register.
    __asm__ volatile(
        "fldt " ORBIT_Y2 "(%[o])\n\t"
        "fldt " ORBIT_X2 "(%[o])\n\t"
        "fldt " ORBIT_Y1 "(%[o])\n\t"
        "fldt " ORBIT_X1 "(%[o])\n\t"
        "fldt " ORBIT_Y0 "(%[o])\n\t"
        "fldt " ORBIT_X0 "(%[o])\n\t"
        "1:\n\t"
        VORNAX_ORBIT("0", "1", "2", ORBIT_CX0 "(%[o])", ORBIT_CY0 "(%[o])", "10f")
        "20:\n\t"
        VORNAX_ORBIT("2", "3", "4", ORBIT_CX1 "(%[o])", ORBIT_CY1 "(%[o])", "11f")
        "21:\n\t"
        VORNAX_ORBIT("4", "5", "6", ORBIT_CX2 "(%[o])", ORBIT_CY2 "(%[o])", "12f")
        "22:\n\t"
        "incl %[steps]\n\t"
        "cmpl %[budget], %[steps]\n\t"
        "jge 5f\n\t"
        VORNAX_ORBIT("1", "2", "1", ORBIT_CX0 "(%[o])", ORBIT_CY0 "(%[o])", "13f")
        "23:\n\t"
        VORNAX_ORBIT("3", "4", "3", ORBIT_CX1 "(%[o])", ORBIT_CY1 "(%[o])", "14f")
        "24:\n\t"
        VORNAX_ORBIT("5", "6", "5", ORBIT_CX2 "(%[o])", ORBIT_CY2 "(%[o])", "15f")
        "25:\n\t"
        "incl %[steps]\n\t"
        "cmpl %[budget], %[steps]\n\t"
        "jl 1b\n\t"
        "5:\n\t"
        "movl $0, %[stop]\n\t"
        "jmp 7f\n\t"
        "10:\n\t"
        VORNAX_REFILL("0", "1", "2", ORBIT_CX0 "(%[o])", ORBIT_CY0 "(%[o])", "2f", "20b")
        "11:\n\t"
        VORNAX_REFILL("1", "3", "4", ORBIT_CX1 "(%[o])", ORBIT_CY1 "(%[o])", "3f", "21b")
        "12:\n\t"
        VORNAX_REFILL("2", "5", "6", ORBIT_CX2 "(%[o])", ORBIT_CY2 "(%[o])", "4f", "22b")
        "13:\n\t"
        VORNAX_REFILL("0", "1", "2", ORBIT_CX0 "(%[o])", ORBIT_CY0 "(%[o])", "2f", "23b")
        "14:\n\t"
        VORNAX_REFILL("1", "3", "4", ORBIT_CX1 "(%[o])", ORBIT_CY1 "(%[o])", "3f", "24b")
        "15:\n\t"
        VORNAX_REFILL("2", "5", "6", ORBIT_CX2 "(%[o])", ORBIT_CY2 "(%[o])", "4f", "25b")
        "2:\n\t"
        "movl $1, %[stop]\n\t"
        "jmp 6f\n\t"
        "3:\n\t"
        "movl $2, %[stop]\n\t"
        "jmp 6f\n\t"
        "4:\n\t"
        "movl $3, %[stop]\n\t"
        "6:\n\t"
        "fstp %%st(0)\n\t"  // the escaped orbit's yy
        "7:\n\t"
        "fstpt " ORBIT_X0 "(%[o])\n\t"
        "fstpt " ORBIT_Y0 "(%[o])\n\t"
        "fstpt " ORBIT_X1 "(%[o])\n\t"
        "fstpt " ORBIT_Y1 "(%[o])\n\t"
        "fstpt " ORBIT_X2 "(%[o])\n\t"
        "fstpt " ORBIT_Y2 "(%[o])\n\t"
        : [steps] "+r"(steps), [stop] "=&r"(stop), [queue] "+r"(queue)
        : [o] "r"(o), [four] "m"(*escapeLimit), [budget] "r"(budget), [end] "r"(end)
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "rax", "cc", "memory");
#undef VORNAX_ORBIT
#undef VORNAX_REFILL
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
    // clang-format on
    next = queue;
    return {steps, stop};
}

// After an odd number of steps an orbit's x and y were left in each other's slots.
static inline void unswap(RealOrbit& o, int steps) {
    if (steps % 2 != 0) {
        const long double x = o.y;
        o.y = o.x;
        o.x = x;
    }
}

static inline void begin(RealOrbit& o, int index, const double* cx, const double* cy) {
    o = RealOrbit{};
    o.cx = cx[index];
    o.cy = cy[index];
    o.pixel = index;
}

// An idle orbit iterates c = 0 from 0: it never escapes and never matches x = 1.
static inline void makeIdle(RealOrbit& o) {
    o = RealOrbit{};
    o.savedX = 1;
}

// The number of iterations after which an active orbit is at the limit.
static inline int stepsUntilDue(const RealOrbit& o, int limit) { return limit - o.n; }

// After the loop stopped, with z_n untested: the depth when the orbit is
// decided, −1 when it goes on.
static inline int settle(RealOrbit& o, int limit) {
    const long double xx = o.x * o.x;
    const long double yy = o.y * o.y;
    if (xx + yy >= 4.0L) return o.n;
    if (o.x == o.savedX && o.y == o.savedY) return 0;
    if (o.n == limit) return 0;
    if (o.n >= o.saveAt) {
        o.savedX = o.x;
        o.savedY = o.y;
        o.saveAt = 2 * o.n;
    }
    return -1;
}

// The kernel; with kCount it also notes in iterations[i] how many iterations
// point i took until it was decided.
template <bool kCount>
static void realRow(const double* cxs, const double* cys, int count, std::int16_t depthLimit, std::uint16_t* depths,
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
    // The points to come, in order, the finite ones only: a c that is not
    // finite gets the plain kernel at once (its NaNs would make every
    // comparison unordered).
    Pending queue[kQueue];
    int head = 0;
    int tail = 0;
    int next = 0;
    auto topUp = [&] {
        if (tail - head > kQueue / 2) return;
        std::copy(queue + head, queue + tail, queue);
        tail -= head;
        head = 0;
        while (tail < kQueue && next < count) {
            const int index = next++;
            if (std::isfinite(cxs[index]) && std::isfinite(cys[index])) {
                queue[tail++] = Pending{cxs[index], cys[index], index, 0};
                continue;
            }
            depths[index] = x87::depthReal(cxs[index], cys[index], depthLimit);
            if constexpr (kCount) iterations[index] = depths[index] == 0 ? limit : depths[index];
        }
    };
    auto decide = [&](const RealOrbit& o, int depth) {
        depths[o.pixel] = static_cast<std::uint16_t>(depth);
        if constexpr (kCount) iterations[o.pixel] = static_cast<std::uint32_t>(o.n);
    };
    auto takeNext = [&](RealOrbit& o) {
        topUp();
        if (head == tail) {
            makeIdle(o);
            return false;
        }
        begin(o, queue[head].pixel, cxs, cys);
        ++head;
        return true;
    };
    int active = 0;
    for (RealOrbit& o : orbits) {
        if (takeNext(o)) ++active;
    }
    while (active > 0) {
        int budget = kCheckEvery;
        for (const RealOrbit& o : orbits) {
            if (o.pixel >= 0 && stepsUntilDue(o, limit) < budget) budget = stepsUntilDue(o, limit);
        }
        topUp();
        Pending* const first = queue + head;
        Pending* taken = first;
        const Stretch stretch = iterateOrbits(orbits, budget, &kEscapeLimit, taken, queue + tail);
        // Orbit k's point is at z_(t − start[k]) when step t tests it.
        int start[kOrbits];
        for (int k = 0; k < kOrbits; ++k) start[k] = -orbits[k].n;
        for (const Pending* p = first; p != taken; ++p) {
            const int step = p->escape / 4;
            RealOrbit& o = orbits[p->escape % 4];
            int& from = start[p->escape % 4];
            o.n = step - from;
            decide(o, o.n);
            // Its z = 0 and c are in place already.
            o.savedX = o.savedY = 0;
            o.saveAt = kFirstSave;
            o.cx = p->cx;
            o.cy = p->cy;
            o.pixel = p->pixel;
            from = step + 1;
        }
        head += static_cast<int>(taken - first);
        const int escaped = stretch.end - kEscaped;  // −1: none
        for (int k = 0; k < kOrbits; ++k) {
            RealOrbit& o = orbits[k];
            // Orbits before the escaped one did the escaped iteration's step too.
            const int steps = stretch.steps + (escaped >= 0 && k < escaped ? 1 : 0);
            o.n = steps - start[k];
            unswap(o, steps);
            // A point taken in the last step is still at its z_0, which its
            // saved state would match.
            if (o.pixel < 0 || o.n == 0) continue;
            const int depth = k == escaped ? o.n : settle(o, limit);
            if (depth < 0) continue;
            decide(o, depth);
            if (!takeNext(o)) --active;
        }
    }
}

}  // namespace real_orbits
