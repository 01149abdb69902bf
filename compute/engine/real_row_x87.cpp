// The real method for many points: two orbits interleaved in one loop, so the
// x87 unit works on one while the other waits for its results. Every
// operation is the plain kernel's, in its order, on 64-bit significands with
// rounding to nearest; only the bookkeeping around the loop differs.
//
// Each orbit saves its state (x, y) at iterations 1, 2, 4, 8, ... (Brent) and
// compares every later iterate with the last state saved: an exact repeat
// means the orbit is periodic and every state of its period has passed the
// escape test, so its depth is 0. (x² and y² follow from x and y. Values that
// compare equal but differ in the sign of a zero give equal values forever.)
#include <cstdint>
#include <limits>

#include "compute/depth_real_x87.h"
#include "compute/fast_kernels.h"

namespace {

struct RealOrbit {
    long double x = 0, y = 0, xx = 0, yy = 0;
    long double savedX = 0, savedY = 0;
    double cx = 0, cy = 0;
    int n = 0;       // iterations done
    int saveAt = 1;  // next iteration at which the state is saved
    int pixel = -1;  // point index, −1 when idle
};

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

// After the loop stopped: the depth when the orbit is decided, −1 when it goes on.
int settle(RealOrbit& o, int limit) {
    if (o.xx + o.yy >= 4) return o.n;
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
    for (RealOrbit& o : orbits) {
        if (next < count) {
            begin(o, next++, cxs, cys);
            ++active;
        } else {
            makeIdle(o);
        }
    }
    while (active > 0) {
        RealOrbit& a = orbits[0];
        RealOrbit& b = orbits[1];
        int budget = std::numeric_limits<int>::max();
        for (const RealOrbit& o : orbits) {
            if (o.pixel >= 0 && stepsUntilDue(o, limit) < budget) budget = stepsUntilDue(o, limit);
        }
        long double xa = a.x, ya = a.y, xxa = a.xx, yya = a.yy;
        long double xb = b.x, yb = b.y, xxb = b.xx, yyb = b.yy;
        const long double sxa = a.savedX, sxb = b.savedX;
        const double cxa = a.cx, cya = a.cy, cxb = b.cx, cyb = b.cy;
        int steps = 0;
        bool stop;
        do {
            const long double yna = (xa * ya) * 2 + cya;
            const long double xna = (xxa - yya) + cxa;
            const long double ynb = (xb * yb) * 2 + cyb;
            const long double xnb = (xxb - yyb) + cxb;
            xa = xna;
            ya = yna;
            xb = xnb;
            yb = ynb;
            xxa = xa * xa;
            yya = ya * ya;
            xxb = xb * xb;
            yyb = yb * yb;
            ++steps;
            stop = (xxa + yya >= 4) | (xxb + yyb >= 4) | (xa == sxa) | (xb == sxb);
        } while (!stop && steps < budget);
        a.x = xa, a.y = ya, a.xx = xxa, a.yy = yya;
        b.x = xb, b.y = yb, b.xx = xxb, b.yy = yyb;
        for (RealOrbit& o : orbits) {
            if (o.pixel < 0) continue;
            o.n += steps;
            const int depth = settle(o, limit);
            if (depth < 0) continue;
            depths[o.pixel] = static_cast<std::uint16_t>(depth);
            if (next < count) {
                begin(o, next++, cxs, cys);
            } else {
                makeIdle(o);
                --active;
            }
        }
    }
}
