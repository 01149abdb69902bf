/*
 * Iterates z^2 + C at full precision and stores each value rounded, as pairs of doubles, as
 * FloatExp or as both. compute fills the vectors and last_, and view then lends them out as plain
 * pointers without copying.
 */
#include "deep/reference_orbit.h"

#include <algorithm>

#include "deep/mpfr_number.h"

std::int64_t referenceValueBytes(bool doubles, bool extended) {
    return (doubles ? 4 * static_cast<std::int64_t>(sizeof(double)) : 0) +
           (extended ? 2 * static_cast<std::int64_t>(sizeof(FloatExp)) : 0);
}

bool ReferenceOrbit::compute(const DeepLocation& location, long precision, bool doubles, bool extended,
                             std::int64_t mostValues, const Progress& progress) {
    useWideExponents();
    // Emptying all six vectors matters when an orbit is computed again: a form not asked for this
    // time must show up as null in view.
    re_.clear();
    im_.clear();
    reExt_.clear();
    imExt_.clear();
    reLow_.clear();
    imLow_.clear();
    MpfrNumber cr(precision), ci(precision), x(precision), y(precision), xx(precision), yy(precision), xy(precision),
        size(precision), rest(precision);
    setDecimal(cr.get(), location.centerRe);
    setDecimal(ci.get(), location.centerIm);
    mpfr_set_zero(x.get(), 1);
    mpfr_set_zero(y.get(), 1);
    mpfr_set_zero(xx.get(), 1);
    mpfr_set_zero(yy.get(), 1);
    const std::int64_t limit = location.maxDepth;
    const auto keep = [&] {
        if (doubles) {
            re_.push_back(mpfr_get_d(x.get(), MPFR_RNDN));
            im_.push_back(mpfr_get_d(y.get(), MPFR_RNDN));
            // The low part is what the first double missed, so the two together carry roughly
            // twice its precision.
            mpfr_sub_d(rest.get(), x.get(), re_.back(), MPFR_RNDN);
            reLow_.push_back(mpfr_get_d(rest.get(), MPFR_RNDN));
            mpfr_sub_d(rest.get(), y.get(), im_.back(), MPFR_RNDN);
            imLow_.push_back(mpfr_get_d(rest.get(), MPFR_RNDN));
        }
        if (extended) {
            reExt_.push_back(roundedFloatExp(x.get()));
            imExt_.push_back(roundedFloatExp(y.get()));
        }
    };
    keep();
    std::int64_t m = 0;
    while (m < limit) {
        // m + 1 values are held here and the next step adds one. With mostValues = 100, m = 98
        // still passes and m = 99 gives up.
        if (m + 2 > mostValues) {
            *this = ReferenceOrbit();
            return false;
        }
        // z^2 + C as the check iterates it: each operation rounded.
        mpfr_mul(xy.get(), x.get(), y.get(), MPFR_RNDN);
        // Uses the squares left by the previous step, which is why xx and yy start at zero along
        // with x and y. The product xy has to be taken before x is overwritten.
        mpfr_sub(x.get(), xx.get(), yy.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), cr.get(), MPFR_RNDN);
        mpfr_mul_2ui(y.get(), xy.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), y.get(), ci.get(), MPFR_RNDN);
        ++m;
        keep();
        mpfr_sqr(xx.get(), x.get(), MPFR_RNDN);
        mpfr_sqr(yy.get(), y.get(), MPFR_RNDN);
        mpfr_add(size.get(), xx.get(), yy.get(), MPFR_RNDN);
        // The test follows keep(), so the escaping value is stored too and last_ is its index.
        if (mpfr_cmp_ui(size.get(), 4) >= 0) break;
        if (progress && (m & 0xFFF) == 0) progress(m, limit);
    }
    last_ = m;
    if (progress) progress(limit, limit);
    return true;
}

// The pointers stay valid only until the next compute or the end of this orbit.
DeepReference ReferenceOrbit::view() const {
    DeepReference r;
    r.re = re_.empty() ? nullptr : re_.data();
    r.im = im_.empty() ? nullptr : im_.data();
    r.reExt = reExt_.empty() ? nullptr : reExt_.data();
    r.imExt = imExt_.empty() ? nullptr : imExt_.data();
    r.reLow = reLow_.empty() ? nullptr : reLow_.data();
    r.imLow = imLow_.empty() ? nullptr : imLow_.data();
    r.last = last_;
    return r;
}
