// The unit's own arithmetic beside the software extended format: conversion
// between the two, random canonical operands and points, and an orbit run on
// both, compared after every operation. Shared by the quick tests and the
// long campaign.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "compute/depth_real_x87.h"
#include "compute/soft_extended.h"

namespace x87ref {

using softx87::Extended;

inline long double toUnit(Extended v) {
    long double out = 0;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &v.significand, 8);
    std::memcpy(bytes + 8, &v.signExponent, 2);
    std::memcpy(&out, bytes, sizeof out);
    return out;
}

inline Extended fromUnit(long double v) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof v);
    Extended out;
    std::memcpy(&out.significand, bytes, 8);
    std::memcpy(&out.signExponent, bytes + 8, 2);
    return out;
}

inline bool sameBits(Extended a, Extended b) {
    return a.significand == b.significand && a.signExponent == b.signExponent;
}

// The unit's operations on operands it cannot see at compile time.
inline Extended unitAdd(Extended a, Extended b) { return fromUnit(toUnit(a) + toUnit(b)); }
inline Extended unitSubtract(Extended a, Extended b) { return fromUnit(toUnit(a) - toUnit(b)); }
inline Extended unitMultiply(Extended a, Extended b) { return fromUnit(toUnit(a) * toUnit(b)); }
inline Extended unitDivide(Extended a, Extended b) { return fromUnit(toUnit(a) / toUnit(b)); }
inline double unitToDouble(Extended a) { return static_cast<double>(toUnit(a)); }
inline Extended unitTwice(Extended a) { return fromUnit(toUnit(a) * 2.0L); }
inline bool unitGreaterOrEqual(Extended a, Extended b) { return toUnit(a) >= toUnit(b); }
inline Extended unitFromDouble(double v) { return fromUnit(static_cast<long double>(v)); }

inline Extended make(bool negative, unsigned exponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponent)};
}

// A canonical operand: the integer bit follows the exponent.
inline Extended canonical(bool negative, unsigned exponent, std::uint64_t significand) {
    constexpr std::uint64_t kInteger = std::uint64_t{1} << 63;
    significand = exponent == 0 ? significand & ~kInteger : significand | kInteger;
    return make(negative, exponent, significand);
}

// Random canonical operands, weighted towards where rounding is delicate:
// every exponent, the edges of the range, the kernel's magnitudes, and
// significands with few bits (exact results and ties) or long runs of ones.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t bits() { return rng_(); }
    unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }

    std::uint64_t significand() {
        switch (below(6)) {
            case 0: return bits() & (~std::uint64_t{0} << below(64));   // low bits clear
            case 1: return ~std::uint64_t{0} >> below(64) << below(8);  // a run of ones
            case 2: return (std::uint64_t{1} << 63) | (std::uint64_t{1} << below(63)) | below(2);
            default: return bits();
        }
    }

    unsigned exponent() {
        switch (below(10)) {
            case 0: return below(0x8000);                  // anywhere, infinities and NaNs too
            case 1: return below(80);                      // denormals and the smallest normals
            case 2: return 0x7FFE - below(80);             // near overflow
            case 3: return 16383 + 8192 - 40 + below(80);  // squares near overflow
            case 4: return 16383 - 8192 - 40 + below(80);  // squares near underflow
            case 5: return 16383 - 8223 - 40 + below(80);  // squares near the smallest denormal
            default: return 16383 - 60 + below(64);        // the kernel's magnitudes
        }
    }

    Extended any() { return canonical(below(2) != 0, exponent(), significand()); }

    // A second operand close in exponent to the first (cancellation, long
    // alignment, products that just leave the range), or independent.
    Extended partnerOf(Extended a) {
        if (below(3) == 0) return any();
        const int exponent = (a.signExponent & 0x7FFF) + static_cast<int>(below(140)) - 70;
        const unsigned clamped = exponent < 0 ? 0u : exponent > 0x7FFF ? 0x7FFFu : static_cast<unsigned>(exponent);
        return canonical(below(2) != 0, clamped, significand());
    }

    // A double from any bit pattern, or a special one.
    double anyDouble() {
        if (below(8) == 0) {
            static const double kSpecial[] = {0.0,
                                              -0.0,
                                              std::numeric_limits<double>::denorm_min(),
                                              -std::numeric_limits<double>::min(),
                                              std::numeric_limits<double>::max(),
                                              -std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::signaling_NaN(),
                                              2.0,
                                              -2.0};
            return kSpecial[below(sizeof kSpecial / sizeof kSpecial[0])];
        }
        const std::uint64_t raw = bits();
        double v;
        std::memcpy(&v, &raw, sizeof v);
        return v;
    }

private:
    std::mt19937_64 rng_;
};

// Points for the depth comparison: the usual frame, tiny windows on the
// boundary of the set (long chaotic orbits, where any rounding difference
// would show), points at and near |c| = 2, and doubles of any kind.
struct Point {
    double cx, cy;
    std::int16_t limit;
};

class PointSource {
public:
    explicit PointSource(std::uint64_t seed) : rng_(seed), operands_(seed ^ 0x5DEECE66Du) {}

    Point next() {
        Point p{};
        const unsigned kind = operands_.below(16);
        if (kind < 6) {
            p.cx = uniform(-2.5, 1.5);
            p.cy = uniform(-2.0, 2.0);
        } else if (kind < 12) {
            static const double kSpots[][2] = {{-0.7435669, 0.1314023}, {-0.75, 0.1},      {-1.7548776, 0.0},
                                               {0.2501, 0.0},           {-0.1011, 0.9563}, {0.3245, 0.04855},
                                               {-1.25066, 0.02012},     {-0.16, 1.0405}};
            const auto& spot = kSpots[operands_.below(sizeof kSpots / sizeof kSpots[0])];
            const double radius = std::ldexp(1.0, -static_cast<int>(operands_.below(46)) - 4);
            p.cx = spot[0] + uniform(-radius, radius);
            p.cy = spot[1] + uniform(-radius, radius);
        } else if (kind < 14) {
            const double angle = uniform(0, 6.283185307179586);
            const double radius = 2.0 + (operands_.below(4) == 0 ? 0.0 : uniform(-1e-6, 1e-6));
            p.cx = radius * std::cos(angle);
            p.cy = radius * std::sin(angle);
            if (operands_.below(4) == 0) {  // exactly on an axis
                p.cx = operands_.below(2) ? 2.0 : -2.0;
                p.cy = 0;
            }
        } else {
            p.cx = operands_.anyDouble();
            p.cy = operands_.below(2) ? operands_.anyDouble() : uniform(-1.0, 1.0);
        }
        // Short limits mostly, long ones often enough to follow orbits far.
        switch (operands_.below(8)) {
            case 0: p.limit = 8191; break;
            case 1:
            case 2: p.limit = static_cast<std::int16_t>(1 + operands_.below(8191)); break;
            default: p.limit = static_cast<std::int16_t>(1 + operands_.below(400)); break;
        }
        return p;
    }

private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    std::mt19937_64 rng_;
    OperandSource operands_;
};

// The kernel's loop on both, compared after every operation: how many
// operations were compared, and where the first difference came, if any.
// Past the escape the orbit goes on for `afterEscape` iterations, towards
// infinities and NaNs, which the operations must get right as well.
struct TraceResult {
    std::int64_t operations = 0;
    bool equal = true;
    int failedIteration = -1;
    const char* failedOperation = nullptr;
};

inline TraceResult traceOrbit(double cx, double cy, int iterations, int afterEscape) {
    TraceResult result;
    const long double realC = cx, imagC = cy;
    long double x = 0, y = 0, xx = 0, yy = 0;
    const Extended sRealC = softx87::fromDouble(cx), sImagC = softx87::fromDouble(cy);
    const Extended sFour = softx87::fromDouble(4.0);
    Extended sx, sy, sxx, syy;
    auto check = [&](long double unit, Extended soft, int iteration, const char* what) {
        ++result.operations;
        if (result.equal && !sameBits(fromUnit(unit), soft)) {
            result.equal = false;
            result.failedIteration = iteration;
            result.failedOperation = what;
        }
    };
    if (!sameBits(fromUnit(realC), sRealC) || !sameBits(fromUnit(imagC), sImagC)) {
        result.equal = false;
        result.failedIteration = 0;
        result.failedOperation = "conversion";
        return result;
    }
    int escapedAt = -1;
    for (int n = 0; n < iterations && result.equal; ++n) {
        const long double sum = xx + yy;
        const Extended sSum = sxx + syy;
        check(sum, sSum, n, "xx + yy");
        const bool escaped = sum >= 4.0L;
        if (escaped && escapedAt < 0) escapedAt = n;
        if (escapedAt >= 0 && n - escapedAt >= afterEscape) break;
        ++result.operations;
        if (escaped != (sSum >= sFour)) {
            result.equal = false;
            result.failedIteration = n;
            result.failedOperation = "xx + yy >= 4";
        }
        const long double product = x * y;
        const Extended sProduct = sx * sy;
        check(product, sProduct, n, "x * y");
        const long double twice = product * 2.0L;
        const Extended sTwice = softx87::twice(sProduct);
        check(twice, sTwice, n, "(x * y) * 2");
        const long double nextY = twice + imagC;
        const Extended sNextY = sTwice + sImagC;
        check(nextY, sNextY, n, "+ cy");
        const long double difference = xx - yy;
        const Extended sDifference = sxx - syy;
        check(difference, sDifference, n, "xx - yy");
        const long double nextX = difference + realC;
        const Extended sNextX = sDifference + sRealC;
        check(nextX, sNextX, n, "+ cx");
        x = nextX;
        y = nextY;
        sx = sNextX;
        sy = sNextY;
        xx = x * x;
        yy = y * y;
        sxx = sx * sx;
        syy = sy * sy;
        check(xx, sxx, n, "x * x");
        check(yy, syy, n, "y * y");
    }
    return result;
}

}  // namespace x87ref
