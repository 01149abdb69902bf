// The series that starts a frame's pixels, against their differences from
// the reference iterated directly in MPFR: at each index the series stops
// at, every pixel's value lies within the bound it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compute/deep/series_start.h"
#include "deep/deep_engine.h"
#include "deep/mpfr_number.h"

namespace {

const char* const kSeahorseRe = "-0.743643887037158704752191506114774";
const char* const kSeahorseIm = "0.131825904205311970493132056385139";

// z_index of the point `re` + dcRe, `im` + dcIm (decimals and doubles, exactly), at `precision` bits.
void iterated(const std::string& re, const std::string& im, double dcRe, double dcIm, std::int64_t index,
              long precision, MpfrNumber& x, MpfrNumber& y) {
    MpfrNumber cr(precision), ci(precision), xx(precision), yy(precision), xy(precision);
    setDecimal(cr.get(), re);
    setDecimal(ci.get(), im);
    mpfr_add_d(cr.get(), cr.get(), dcRe, MPFR_RNDN);
    mpfr_add_d(ci.get(), ci.get(), dcIm, MPFR_RNDN);
    mpfr_set_zero(x.get(), 1);
    mpfr_set_zero(y.get(), 1);
    for (std::int64_t k = 0; k < index; ++k) {
        mpfr_sqr(xx.get(), x.get(), MPFR_RNDN);
        mpfr_sqr(yy.get(), y.get(), MPFR_RNDN);
        mpfr_mul(xy.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_sub(x.get(), xx.get(), yy.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), cr.get(), MPFR_RNDN);
        mpfr_mul_2ui(y.get(), xy.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), y.get(), ci.get(), MPFR_RNDN);
    }
}

// How far the series' value for the pixel at dc lies from its exact
// difference at `index`, over the bound it gives (at most 1 when it holds).
template <class Value>
double shareOfBound(const DeepLocation& l, double dcRe, double dcIm, std::int64_t index, const Value& v) {
    const long precision = referencePrecision(l) + 128;
    MpfrNumber px(precision), py(precision), rx(precision), ry(precision);
    iterated(l.centerRe, l.centerIm, dcRe, dcIm, index, precision, px, py);
    iterated(l.centerRe, l.centerIm, 0.0, 0.0, index, precision, rx, ry);
    mpfr_sub(px.get(), px.get(), rx.get(), MPFR_RNDN);
    mpfr_sub(py.get(), py.get(), ry.get(), MPFR_RNDN);
    MpfrNumber value(precision);
    setFloatExp(value.get(), toFloatExp(v.re.hi));
    mpfr_sub(px.get(), px.get(), value.get(), MPFR_RNDN);
    setFloatExp(value.get(), toFloatExp(v.re.lo));
    mpfr_sub(px.get(), px.get(), value.get(), MPFR_RNDN);
    setFloatExp(value.get(), toFloatExp(v.im.hi));
    mpfr_sub(py.get(), py.get(), value.get(), MPFR_RNDN);
    setFloatExp(value.get(), toFloatExp(v.im.lo));
    mpfr_sub(py.get(), py.get(), value.get(), MPFR_RNDN);
    const double off = std::hypot(toDouble(roundedFloatExp(px.get())), toDouble(roundedFloatExp(py.get())));
    return off / v.error;
}

struct AsPrecise {
    DoubleDouble re, im;
    double error;
};

TEST(SeriesStart, EveryPixelLiesWithinItsBound) {
    const DeepLocation locations[] = {
        {kSeahorseRe, kSeahorseIm, "3e-14", 8191, 64, 48},
        {kSeahorseRe, kSeahorseIm, "1e-30", 100000, 32, 18},
        {"0", "1", "1e-40", 4000, 16, 12},
        // Near the smallest step of the doubles: the series' smallest terms are subnormal.
        {"0", "1", "1e-280", 4000, 16, 12},
    };
    for (const DeepLocation& l : locations) {
        DeepEngine engine;
        std::string error;
        ASSERT_TRUE(engine.prepare(l, {}, std::int64_t{1} << 30, nullptr, error)) << error;
        const DeepKernel& k = engine.kernel();
        ASSERT_NE(k.series, nullptr) << l.length;
        const SeriesStart& s = *k.series;
        // The double-doubles' start is never past the doubles'.
        ASSERT_GT(s.doubleDoubles.index, 0) << l.length;
        ASSERT_GE(s.doubles.index, s.doubleDoubles.index) << l.length;
        for (int j = 0; j < l.height; j += l.height / 4) {
            for (int i : {0, l.width / 3, l.width / 2, l.width - 1}) {
                const double dcRe =
                    toDouble(floatexp::normalized((2.0 * i - (l.width - 1)) * k.frame.step.m, k.frame.step.e - 1));
                const double dcIm =
                    toDouble(floatexp::normalized(((l.height - 1) - 2.0 * j) * k.frame.step.m, k.frame.step.e - 1));
                const SeriesValue d = seriesValue(s, dcRe, dcIm);
                EXPECT_LE(shareOfBound(l, dcRe, dcIm, s.doubles.index, AsPrecise{{d.re, 0.0}, {d.im, 0.0}, d.error}),
                          1.0)
                    << l.length << " doubles (" << i << ", " << j << ") at " << s.doubles.index;
                const PreciseSeriesValue p = preciseSeriesValue(s, dcRe, dcIm);
                EXPECT_LE(shareOfBound(l, dcRe, dcIm, s.doubleDoubles.index, AsPrecise{p.re, p.im, p.error}), 1.0)
                    << l.length << " double-doubles (" << i << ", " << j << ") at " << s.doubleDoubles.index;
            }
        }
        std::printf("%s: the series starts the doubles at %lld, the double-doubles at %lld\n", l.length.c_str(),
                    static_cast<long long>(s.doubles.index), static_cast<long long>(s.doubleDoubles.index));
    }
}

TEST(SeriesStart, NoneWhereTheFrameLeavesTheDoubles) {
    const DeepLocation deep{"0", "1", "1e-300", 4000, 16, 12};
    DeepEngine engine;
    std::string error;
    ASSERT_TRUE(
        engine.prepare(deep, {true, DeepArithmetic::Double, true, true}, std::int64_t{1} << 30, nullptr, error));
    EXPECT_EQ(engine.kernel().series, nullptr);
}

}  // namespace
