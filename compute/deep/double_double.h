// A number as the unevaluated sum of two doubles (hi + lo, |lo| <= ulp(hi) / 2):
// 106 bits of significand in the doubles' range, for the deep engine's
// pixels whose double computation is not sure. The sums and products are the
// classic error-free transformations (Knuth's two-sum, the product's
// error by a fused multiply-add: exact for the magnitudes the deep pixels
// reach), so the results are the same on every path.
#pragma once

#include <cmath>

struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;
};

namespace doubledouble {

inline DoubleDouble quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a = hi + lo with hi holding the upper 26 bits of the significand.
inline DoubleDouble split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b = p + e exactly (where e is a normal double): the fused multiply-add
// rounds a * b - p once, and it is a double. The same as Dekker's product,
// at a fraction of its operations where the CPU has the instruction.
inline DoubleDouble twoProduct(double a, double b) {
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

}  // namespace doubledouble

inline DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b) {
    DoubleDouble s = doubledouble::twoSum(a.hi, b.hi);
    const DoubleDouble t = doubledouble::twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = doubledouble::quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return doubledouble::quickTwoSum(s.hi, s.lo);
}

inline DoubleDouble operator-(const DoubleDouble& a) { return {-a.hi, -a.lo}; }
inline DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b) { return a + (-b); }

inline DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b) {
    const DoubleDouble p = doubledouble::twoProduct(a.hi, b.hi);
    const double e = p.lo + (a.hi * b.lo + a.lo * b.hi);
    return doubledouble::quickTwoSum(p.hi, e);
}

inline DoubleDouble twice(const DoubleDouble& a) { return {a.hi * 2.0, a.lo * 2.0}; }
inline DoubleDouble abs(const DoubleDouble& a) { return a.hi < 0.0 ? -a : a; }
inline bool magnitudeLess(const DoubleDouble& a, const DoubleDouble& b) {
    const DoubleDouble x = abs(a), y = abs(b);
    return x.hi < y.hi || (x.hi == y.hi && x.lo < y.lo);
}
