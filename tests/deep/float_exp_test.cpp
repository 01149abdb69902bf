// The extended-exponent number rounds exactly as IEEE doubles with an
// unbounded exponent: every sum, difference and product of doubles equals the
// doubles' own where those neither overflow nor underflow, and scaling both
// operands by a power of two far beyond the doubles' range only moves the
// exponent.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "compute/deep/double_double.h"
#include "compute/deep/float_exp.h"

namespace {

bool same(const FloatExp& a, double b) { return toDouble(a) == b && std::signbit(toDouble(a)) == std::signbit(b); }

bool sameScaled(const FloatExp& a, double b, std::int64_t shift) {
    if (b == 0.0) return a.m == 0.0;
    const FloatExp expected = toFloatExp(b);
    return a.m == expected.m && a.e == expected.e + shift;
}

TEST(FloatExp, RoundsAsDoublesWithAnUnboundedExponent) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-80, 80);
    for (int k = 0; k < 200000; ++k) {
        const double a = std::ldexp(unit(random), exponent(random));
        const double b = std::ldexp(unit(random), exponent(random));
        const FloatExp x = toFloatExp(a), y = toFloatExp(b);
        ASSERT_TRUE(same(x + y, a + b)) << a << " + " << b;
        ASSERT_TRUE(same(x - y, a - b)) << a << " - " << b;
        ASSERT_TRUE(same(x * y, a * b)) << a << " * " << b;
        if (b != 0.0) {
            ASSERT_TRUE(same(x / y, a / b)) << a << " / " << b;
        }
        // 2^-5000 times both: the sum moves by 2^-5000, the product by 2^-10000.
        const FloatExp xs{x.m, x.e - 5000}, ys{y.m, y.e - 5000};
        ASSERT_TRUE(sameScaled(xs + ys, a + b, -5000)) << a << " + " << b;
        ASSERT_TRUE(sameScaled(xs * ys, a * b, -10000)) << a << " * " << b;
    }
    EXPECT_TRUE(same(squareRoot(toFloatExp(2.0)), std::sqrt(2.0)));
    EXPECT_TRUE(same(squareRoot(FloatExp{1.0, -3001}), 0.0));  // far below the doubles
    EXPECT_EQ(squareRoot(FloatExp{1.0, -3001}).e, -1501);
    EXPECT_TRUE(magnitudeLess(FloatExp{1.9, -4000}, FloatExp{1.0, -3999}));
    EXPECT_FALSE(magnitudeLess(FloatExp{-1.5, 10}, FloatExp{1.25, 10}));
    EXPECT_EQ(toDouble(toFloatExp(0x1p-1074)), 0x1p-1074);  // a subnormal, exactly
}

TEST(DoubleDouble, HoldsTheRoundingErrorOfASumAndAProduct) {
    // 1 + 2^-80 is not a double; the pair keeps it, and its square's low part.
    const DoubleDouble one{1.0, 0.0}, tiny{0x1p-80, 0.0};
    const DoubleDouble sum = one + tiny;
    EXPECT_EQ(sum.hi, 1.0);
    EXPECT_EQ(sum.lo, 0x1p-80);
    const DoubleDouble square = sum * sum;  // 1 + 2^-79 + 2^-160
    EXPECT_EQ(square.hi, 1.0);
    EXPECT_EQ(square.lo, 0x1p-79);
    EXPECT_TRUE(magnitudeLess(one, sum));
}

}  // namespace
