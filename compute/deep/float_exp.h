// A double's significand with an exponent of its own: the deep engine's
// numbers below the doubles' range. Every operation rounds exactly as IEEE
// double arithmetic with an unbounded exponent would (to nearest, ties to
// even), so a computation gives the same bits in FloatExp as in double
// wherever the doubles neither overflow nor underflow.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// The value m * 2^e, with m = 0 or 1 <= |m| < 2.
struct FloatExp {
    double m = 0.0;
    std::int64_t e = kZeroExponent;

    // Far below every exponent a value takes, and safe to add to one.
    static constexpr std::int64_t kZeroExponent = INT64_MIN / 4;
};

namespace floatexp {

// 2^k for |k| <= 1000, built from its bits.
inline double powerOfTwo(std::int64_t k) { return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + k) << 52); }

// m (zero or a normal double) times 2^e, brought to the form.
inline FloatExp normalized(double m, std::int64_t e) {
    if (m == 0.0) return {};
    std::uint64_t bits = std::bit_cast<std::uint64_t>(m);
    const auto biased = static_cast<std::int64_t>((bits >> 52) & 0x7ff);
    bits = (bits & 0x800fffffffffffffULL) | (std::uint64_t{1023} << 52);
    return {std::bit_cast<double>(bits), e + biased - 1023};
}

}  // namespace floatexp

// Any finite double, subnormals included, exactly.
inline FloatExp toFloatExp(double x) {
    if (x == 0.0) return {};
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);  // 0.5 <= |fraction| < 1
    return {fraction * 2.0, exponent - 1};
}

// The nearest double (0 below the subnormals, infinite above the range).
inline double toDouble(const FloatExp& a) {
    if (a.m == 0.0) return 0.0;
    if (a.e > 1100) return a.m * INFINITY;
    if (a.e < -1200) return a.m * 0.0;
    return std::ldexp(a.m, static_cast<int>(a.e));
}

inline FloatExp operator-(const FloatExp& a) { return {-a.m, a.e}; }

inline FloatExp operator*(const FloatExp& a, const FloatExp& b) { return floatexp::normalized(a.m * b.m, a.e + b.e); }

inline FloatExp operator/(const FloatExp& a, const FloatExp& b) { return floatexp::normalized(a.m / b.m, a.e - b.e); }

inline FloatExp operator+(const FloatExp& a, const FloatExp& b) {
    if (a.m == 0.0) return b;
    if (b.m == 0.0) return a;
    const std::int64_t shift = a.e - b.e;
    // Beyond 64 binary places the smaller is below half an ulp of the larger.
    if (shift > 64) return a;
    if (shift < -64) return b;
    if (shift >= 0) return floatexp::normalized(a.m + b.m * floatexp::powerOfTwo(-shift), a.e);
    return floatexp::normalized(b.m + a.m * floatexp::powerOfTwo(shift), b.e);
}

inline FloatExp operator-(const FloatExp& a, const FloatExp& b) { return a + (-b); }

// Twice and half: exact.
inline FloatExp twice(const FloatExp& a) { return a.m == 0.0 ? a : FloatExp{a.m, a.e + 1}; }
inline double twice(double a) { return a * 2.0; }
inline FloatExp half(const FloatExp& a) { return a.m == 0.0 ? a : FloatExp{a.m, a.e - 1}; }
inline double half(double a) { return a * 0.5; }

inline FloatExp abs(const FloatExp& a) { return {std::fabs(a.m), a.e}; }

// |a| < |b|.
inline bool magnitudeLess(const FloatExp& a, const FloatExp& b) {
    if (b.m == 0.0) return false;
    if (a.m == 0.0) return true;
    if (a.e != b.e) return a.e < b.e;
    return std::fabs(a.m) < std::fabs(b.m);
}
inline bool magnitudeLess(double a, double b) { return std::fabs(a) < std::fabs(b); }

// For values >= 0.
inline FloatExp squareRoot(const FloatExp& a) {
    if (a.m == 0.0) return a;
    const bool odd = (a.e & 1) != 0;
    const std::int64_t even = odd ? a.e - 1 : a.e;
    return floatexp::normalized(std::sqrt(odd ? a.m * 2.0 : a.m), even / 2);
}

// The larger and smaller of two values >= 0.
inline const FloatExp& larger(const FloatExp& a, const FloatExp& b) { return magnitudeLess(a, b) ? b : a; }
inline const FloatExp& smaller(const FloatExp& a, const FloatExp& b) { return magnitudeLess(a, b) ? a : b; }

// The value's binary exponent: floor(log2|a|), for a nonzero value.
inline std::int64_t exponentOf(const FloatExp& a) { return a.e; }
