/*
 * Turns decimal text into MPFR numbers, computes with them and gives the result back as decimal
 * text or as a FloatExp. Results in text go through decimalOf, which chooses between plain and
 * exponent form; results as a FloatExp go through roundedFloatExp. Functions that create numbers
 * of their own call useWideExponents first, while the small conversion helpers leave that to their
 * caller.
 */
#include "deep/mpfr_number.h"

void useWideExponents() {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

void setDecimal(mpfr_ptr number, const std::string& text) {
    // mpfr_set_str rounds correctly; a leading '+' is the caller's sign.
    mpfr_set_str(number, text[0] == '+' ? text.c_str() + 1 : text.c_str(), 10, MPFR_RNDN);
}

FloatExp roundedFloatExp(mpfr_srcptr number) {
    if (mpfr_zero_p(number)) return {};
    long exponent = 0;
    // Splits off a power of two, so a value far outside the range of a double still converts: 12
    // gives 0.75 and exponent 4.
    const double fraction = mpfr_get_d_2exp(&exponent, number, MPFR_RNDN);  // 0.5 <= |fraction| < 1
    // Rounding up may give exactly 1.
    return floatexp::normalized(fraction, exponent);
}

FloatExp toFloatExp(mpfr_srcptr number) { return roundedFloatExp(number); }

void setFloatExp(mpfr_ptr number, const FloatExp& value) {
    if (value.m == 0.0) {
        mpfr_set_zero(number, 1);
        return;
    }
    mpfr_set_d(number, value.m, MPFR_RNDN);
    mpfr_mul_2si(number, number, value.e, MPFR_RNDN);
}

namespace {

// The number in plain decimal ("0.00125", "-0.75", "12.5") where that is
// short, else as "1.25e-30"; trailing zeros dropped.
std::string decimalOf(mpfr_srcptr number, std::size_t digits) {
    // Zero would otherwise take the first plain form below and come out as "0.0"; a negative zero
    // loses its sign here.
    if (mpfr_zero_p(number)) return "0";
    mpfr_exp_t exponent = 0;
    char* raw = mpfr_get_str(nullptr, &exponent, 10, digits, number, MPFR_RNDN);
    std::string all(raw);
    mpfr_free_str(raw);
    const bool negative = all[0] == '-';
    std::string significand = negative ? all.substr(1) : all;
    while (significand.size() > 1 && significand.back() == '0') significand.pop_back();
    // The value is 0.SIGNIFICAND x 10^exponent.
    const long e = static_cast<long>(exponent);
    const long length = static_cast<long>(significand.size());
    // Appended piece by piece: GCC 12 at -O3 misreads chains of + on strings.
    std::string text = negative ? "-" : "";
    // Up to seven zeros may follow the point: digits 125 with e = -2 give "0.00125", while e = -8
    // falls through to "1.25e-9".
    if (e <= 0 && e > -8) {
        text.append("0.");
        text.append(static_cast<std::size_t>(-e), '0');
        text.append(significand);
    } else if (e > 0 && e < length) {
        // The point falls inside the digits: 125 with e = 2 gives "12.5". There is no upper limit
        // on e here, as no zeros need filling in.
        text.append(significand, 0, static_cast<std::size_t>(e));
        text.push_back('.');
        text.append(significand, static_cast<std::size_t>(e), std::string::npos);
    } else if (e >= length && e < 30) {
        text.append(significand);
        text.append(static_cast<std::size_t>(e - length), '0');
    } else {
        text.push_back(significand[0]);
        if (length > 1) {
            text.push_back('.');
            text.append(significand, 1, std::string::npos);
        }
        text.push_back('e');
        text.append(std::to_string(e - 1));
    }
    return text;
}

}  // namespace

std::string exactDecimal(double value) {
    useWideExponents();
    // 53 bits hold the double without rounding, and the digits asked for below exceed what it can
    // need, so the text is exact.
    MpfrNumber number(53);
    mpfr_set_d(number.get(), value, MPFR_RNDN);
    // A double has at most 767 significant decimal digits.
    return decimalOf(number.get(), 800);
}

std::string decimalQuotient(const std::string& a, long num, long den, const std::string& b) {
    useWideExponents();
    // 256 bits are about 77 decimal digits, so the rounding of each step stays far below the 40
    // digits written.
    const mpfr_prec_t precision = 256;
    MpfrNumber x(precision), y(precision);
    setDecimal(x.get(), a);
    setDecimal(y.get(), b);
    mpfr_mul_si(x.get(), x.get(), num, MPFR_RNDN);
    mpfr_mul_si(y.get(), y.get(), den, MPFR_RNDN);
    mpfr_div(x.get(), x.get(), y.get(), MPFR_RNDN);
    return decimalOf(x.get(), 40);
}

std::string geometricLength(const std::string& from, const std::string& to, long k, long n) {
    // These two returns also catch every n <= 0, so the division by n below never meets zero.
    if (k <= 0) return from;
    if (k >= n) return to;
    useWideExponents();
    const mpfr_prec_t precision = 256;
    MpfrNumber a(precision), b(precision);
    setDecimal(a.get(), from);
    setDecimal(b.get(), to);
    // Interpolates the logarithms, so that equal steps of k scale the length by equal factors:
    // from 1 to 0.01 with k = 1 and n = 2 gives 0.1.
    mpfr_log(a.get(), a.get(), MPFR_RNDN);
    mpfr_log(b.get(), b.get(), MPFR_RNDN);
    // log from + (log to - log from) k / n
    mpfr_sub(b.get(), b.get(), a.get(), MPFR_RNDN);
    mpfr_mul_si(b.get(), b.get(), k, MPFR_RNDN);
    mpfr_div_si(b.get(), b.get(), n, MPFR_RNDN);
    mpfr_add(a.get(), a.get(), b.get(), MPFR_RNDN);
    mpfr_exp(a.get(), a.get(), MPFR_RNDN);
    return decimalOf(a.get(), 40);
}

FloatExp decimalDifference(const std::string& a, const std::string& b, long precision) {
    useWideExponents();
    MpfrNumber x(precision), y(precision);
    setDecimal(x.get(), a);
    setDecimal(y.get(), b);
    // The subtraction must come before the rounding to 53 bits: rounding a and b first could wipe
    // out the difference of two close values.
    mpfr_sub(x.get(), x.get(), y.get(), MPFR_RNDN);
    return roundedFloatExp(x.get());
}

void flightCentre(const std::string& re0, const std::string& im0, const std::string& re1, const std::string& im1,
                  const std::string& from, const std::string& to, long k, long n, long precision, std::string& re,
                  std::string& im) {
    if (k <= 0) {
        re = re0;
        im = im0;
        return;
    }
    if (k >= n) {
        re = re1;
        im = im1;
        return;
    }
    useWideExponents();
    // The share of the way: (1 - r^t) / (1 - r), or t when r = 1.
    MpfrNumber r(precision), share(precision), t(precision), x(precision), y(precision);
    setDecimal(r.get(), to);
    setDecimal(share.get(), from);
    mpfr_div(r.get(), r.get(), share.get(), MPFR_RNDN);
    mpfr_set_si(t.get(), k, MPFR_RNDN);
    mpfr_div_si(t.get(), t.get(), n, MPFR_RNDN);
    if (mpfr_cmp_ui(r.get(), 1) == 0) {
        mpfr_set(share.get(), t.get(), MPFR_RNDN);
    } else {
        mpfr_pow(share.get(), r.get(), t.get(), MPFR_RNDN);
        mpfr_ui_sub(share.get(), 1, share.get(), MPFR_RNDN);
        // r may turn into 1 - r only after the power has used it. With r = 0.01 and t = 1/2 the
        // share is 0.9 / 0.99, about 0.909.
        mpfr_ui_sub(r.get(), 1, r.get(), MPFR_RNDN);
        mpfr_div(share.get(), share.get(), r.get(), MPFR_RNDN);
    }
    const auto along = [&](const std::string& a, const std::string& b, std::string& out) {
        setDecimal(x.get(), a);
        setDecimal(y.get(), b);
        mpfr_sub(y.get(), y.get(), x.get(), MPFR_RNDN);
        mpfr_mul(y.get(), y.get(), share.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), y.get(), MPFR_RNDN);
        // 0.30103 is log10(2), the decimal digits one bit is worth: 256 bits give 77 + 3 = 80
        // digits.
        out = decimalOf(x.get(), static_cast<std::size_t>(precision * 0.30103) + 3);
    };
    along(re0, re1, re);
    along(im0, im1, im);
}
