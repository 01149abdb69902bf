// MPFR numbers as values that free themselves, and the settings every thread
// that computes with them needs.
#pragma once

#include <mpfr.h>

#include <string>

#include "compute/deep/float_exp.h"

class MpfrNumber {
public:
    explicit MpfrNumber(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~MpfrNumber() { mpfr_clear(value_); }
    MpfrNumber(const MpfrNumber&) = delete;
    MpfrNumber& operator=(const MpfrNumber&) = delete;
    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

private:
    mpfr_t value_;
};

// The widest exponent range MPFR offers, on the calling thread (its range
// is the thread's own): the frames' numbers never overflow or underflow.
void useWideExponents();

// `text` (a decimal number, deep/decimal_text.h) rounded to nearest at the
// number's precision.
void setDecimal(mpfr_ptr number, const std::string& text);

// A number of 53 bits or fewer, exactly.
FloatExp toFloatExp(mpfr_srcptr number);
// Any number rounded to 53 bits.
FloatExp roundedFloatExp(mpfr_srcptr number);
void setFloatExp(mpfr_ptr number, const FloatExp& value);

// The exact decimal of a double ("-0.1234e-5" form, as many digits as it takes).
std::string exactDecimal(double value);

// a * num / (den * b) for decimals a and b (b nonzero) and whole num, den > 0,
// as a decimal of 40 significant digits: a length from a magnification.
std::string decimalQuotient(const std::string& a, long num, long den, const std::string& b);

// from * (to / from)^(k / n) for lengths from, to > 0 and 0 <= k <= n (n > 0):
// the length of frame k of a zoom flight of n + 1 frames, as a decimal of 40
// significant digits (the ends exactly as given).
std::string geometricLength(const std::string& from, const std::string& to, long k, long n);

// a - b for decimals, rounded to 53 bits (computed at `precision` bits).
FloatExp decimalDifference(const std::string& a, const std::string& b, long precision);

// The centre of frame k of a flight of n + 1 frames from (re0, im0) with
// length `from` to (re1, im1) with length `to`: c0 + (c1 - c0)(1 - r^t)/(1 - r),
// r = to / from, t = k / n (c0 + (c1 - c0) t when r = 1), so that the centre
// moves by the same share of the screen from frame to frame; as decimals of
// `digits` significant digits (the ends exactly as given).
void flightCentre(const std::string& re0, const std::string& im0, const std::string& re1, const std::string& im1,
                  const std::string& from, const std::string& to, long k, long n, long precision, std::string& re,
                  std::string& im);
