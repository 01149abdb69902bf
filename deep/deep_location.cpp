/*
 * Turns a location's decimal strings into the numbers a picture is computed with: the bits of
 * precision its centre needs and the step between pixels. The precision works from binary
 * exponents alone, while the step is carried as an exact fraction until its single rounding.
 * deepFrame bundles that step with the size and the depth limit.
 */
#include "deep/deep_location.h"

#include <gmp.h>

#include <algorithm>
#include <cstdlib>

#include "deep/decimal_text.h"
#include "deep/mpfr_number.h"

namespace {

// The binary exponent of a decimal: |x| < 2^e.
long binaryExponent(const std::string& text) {
    // 64 bits are plenty, as just the exponent is used: 0.001 is 0.512 * 2^-9 and gives -9. Zero
    // has no exponent in MPFR, hence its own case.
    MpfrNumber x(64);
    setDecimal(x.get(), text);
    return mpfr_zero_p(x.get()) ? 0 : mpfr_get_exp(x.get());
}

// The smallest bits with 2^bits >= n: 1920 gives 11, 1024 gives 10, 1 gives 0.
long bitsOf(int n) {
    long bits = 0;
    while ((1L << bits) < n) ++bits;
    return bits;
}

}  // namespace

bool isDeepLength(const std::string& length) {
    if (decimalSign(length) <= 0) return false;
    useWideExponents();
    MpfrNumber value(64), most(64);
    setDecimal(value.get(), length);
    setDecimal(most.get(), kMostDeepLength);
    return mpfr_lessequal_p(value.get(), most.get()) != 0;
}

long referencePrecision(const DeepLocation& l) {
    useWideExponents();
    // For a centre of -1.5, a width of 1920 and a length of 1e-30 the sum below is 1 + 11 + 99 + 1
    // + 64 = 176 bits. The lone 1 is there because the length's exponent can lie up to one above
    // its log2.
    const long centre = std::max({0L, binaryExponent(l.centerRe), binaryExponent(l.centerIm)});
    // A frame far wider than the set (--length 1e100) would ask for fewer
    // bits than MPFR takes: such pixels escape at once at any precision.
    return std::max(kLeastReferencePrecision, centre + bitsOf(l.width) - binaryExponent(l.length) + 1 + 64);
}

FloatExp frameStep(const DeepLocation& l) {
    useWideExponents();
    // L = digits * 10^power exactly, then L / W as a fraction, rounded once.
    const std::string& text = l.length;
    std::string digits;
    long power = 0;
    bool fraction = false;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        const char c = text[at];
        if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            if (fraction) --power;
        }
    }
    // A length of 3.5e-2 has digits 35 and power -1 by now, and the exponent makes it -3: 35 /
    // 1000.
    if (at < text.size()) power += std::strtol(text.c_str() + at + 1, nullptr, 10);
    mpz_t numerator, denominator;
    mpz_init_set_str(numerator, digits.c_str(), 10);
    mpz_init_set_ui(denominator, static_cast<unsigned long>(l.width));
    mpz_t scale;
    mpz_init(scale);
    mpz_ui_pow_ui(scale, 10, static_cast<unsigned long>(power < 0 ? -power : power));
    if (power >= 0) {
        mpz_mul(numerator, numerator, scale);
    } else {
        mpz_mul(denominator, denominator, scale);
    }
    mpq_t quotient;
    mpq_init(quotient);
    mpq_set_num(quotient, numerator);
    mpq_set_den(quotient, denominator);
    mpq_canonicalize(quotient);
    MpfrNumber step(53);
    mpfr_set_q(step.get(), quotient, MPFR_RNDN);
    mpq_clear(quotient);
    mpz_clear(scale);
    mpz_clear(denominator);
    mpz_clear(numerator);
    return toFloatExp(step.get());
}

// The offset from a reference centre is not set here; DeepEngine::setFrame does that when the two
// centres differ.
DeepFrame deepFrame(const DeepLocation& l) {
    DeepFrame frame;
    frame.step = frameStep(l);
    frame.width = l.width;
    frame.height = l.height;
    frame.maxDepth = l.maxDepth;
    return frame;
}
