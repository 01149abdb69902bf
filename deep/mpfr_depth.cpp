/*
 * Computes one pixel's depth by plain iteration in MPFR: it builds the pixel's c from the centre
 * and the step, then squares and adds until the squared size reaches 4. The result is the step at
 * which that happened, or 0 if the depth limit came first.
 */
#include "deep/mpfr_depth.h"

#include "deep/mpfr_number.h"

std::uint32_t mpfrPixelDepth(const DeepLocation& location, const FloatExp& step, int i, int j, long precision) {
    useWideExponents();
    MpfrNumber cr(precision), ci(precision), x(precision), y(precision), xx(precision), yy(precision), xy(precision),
        size(precision), dc(53);
    // dc's parts: the product of the step and 2i - (W - 1) rounded to 53 bits, halved.
    MpfrNumber s(53);
    setFloatExp(s.get(), step);
    setDecimal(cr.get(), location.centerRe);
    // For a width of 4, pixel 0 gets -3 and pixel 3 gets 3, halved to 1.5 steps either side of the
    // centre. Halving only lowers the exponent, so the product is the one rounding.
    mpfr_mul_si(dc.get(), s.get(), 2L * i - (location.width - 1L), MPFR_RNDN);
    mpfr_div_2ui(dc.get(), dc.get(), 1, MPFR_RNDN);
    mpfr_add(cr.get(), cr.get(), dc.get(), MPFR_RNDN);
    setDecimal(ci.get(), location.centerIm);
    // The sign is turned round against the real part: row 0 has the largest imaginary part.
    mpfr_mul_si(dc.get(), s.get(), (location.height - 1L) - 2L * j, MPFR_RNDN);
    mpfr_div_2ui(dc.get(), dc.get(), 1, MPFR_RNDN);
    mpfr_add(ci.get(), ci.get(), dc.get(), MPFR_RNDN);
    mpfr_set_zero(x.get(), 1);
    mpfr_set_zero(y.get(), 1);
    mpfr_set_zero(xx.get(), 1);
    mpfr_set_zero(yy.get(), 1);
    for (std::uint32_t k = 1; k <= location.maxDepth; ++k) {
        // Must come before x is overwritten, as the new y needs the old x; xx and yy still hold
        // the squares of the previous step.
        mpfr_mul(xy.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_sub(x.get(), xx.get(), yy.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), cr.get(), MPFR_RNDN);
        mpfr_mul_2ui(y.get(), xy.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), y.get(), ci.get(), MPFR_RNDN);
        mpfr_sqr(xx.get(), x.get(), MPFR_RNDN);
        mpfr_sqr(yy.get(), y.get(), MPFR_RNDN);
        mpfr_add(size.get(), xx.get(), yy.get(), MPFR_RNDN);
        if (mpfr_cmp_ui(size.get(), 4) >= 0) return k;
    }
    return 0;
}
