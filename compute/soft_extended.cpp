// The rare paths of the software extended format: results outside the
// normal range, and operands that are zeros, denormals, infinities or NaNs;
// the division and the conversion to a double.
#include "compute/soft_extended.h"

namespace softx87::detail {

namespace {

constexpr Extended kDefaultNaN{0xC000000000000000u, 0xFFFF};  // the unit's "indefinite"

Extended infinity(std::uint16_t sign) { return {kIntegerBit, static_cast<std::uint16_t>(sign | kMaxExponent)}; }

bool isInfinity(Extended v) { return (v.signExponent & kExponentMask) == kMaxExponent && v.significand == kIntegerBit; }

bool isZero(Extended v) { return (v.signExponent & kExponentMask) == 0 && v.significand == 0; }

// A finite nonzero operand with its integer bit set: a denormal's leading
// zeros move into its exponent, which may then fall below 1.
struct Normalized {
    std::uint64_t significand;
    int exponent;
};

Normalized normalize(Extended v) {
    const int exponent = v.signExponent & kExponentMask;
    if (exponent != 0) return {v.significand, exponent};
    const int shift = std::countl_zero(v.significand);
    return {v.significand << shift, 1 - shift};
}

}  // namespace

Extended addFinite(Extended a, Extended b) {
    unsigned ea = a.signExponent & kExponentMask, eb = b.signExponent & kExponentMask;
    ea += ea == 0;  // a denormal has the scale of exponent 1, without the integer bit
    eb += eb == 0;
    if (ea < eb || (ea == eb && a.significand < b.significand)) {
        const Extended t = a;
        a = b;
        b = t;
        const unsigned te = ea;
        ea = eb;
        eb = te;
    }
    const std::uint16_t sign = a.signExponent & kSignBit;
    const Wide big = static_cast<Wide>(a.significand) << 62;
    Wide small = static_cast<Wide>(b.significand) << 62;
    const unsigned distance = ea - eb;
    if (distance >= 128) {
        small = 1;  // b is nonzero: only its stickiness is left
    } else if (distance > 0) {
        small = (small >> distance) | static_cast<Wide>((small << (128 - distance)) != 0);
    }
    const bool sameSign = ((a.signExponent ^ b.signExponent) & kSignBit) == 0;
    Wide sum = sameSign ? big + small : big - small;
    if (sum == 0) return {};  // exact cancellation gives +0 when rounding to nearest
    const std::uint64_t high = static_cast<std::uint64_t>(sum >> 64);
    const int leading = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(sum));
    sum <<= leading;
    // Unshifted, the top bit would stand at 125 for a value of exponent ea.
    const int exponent = static_cast<int>(ea) + 2 - leading;
    return roundAndPack(sign, exponent, static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum));
}

// Overflow rounds to nearest, which is always the infinity. Underflow gives
// the denormal nearest the exact value (ties to even), or zero, or the
// smallest normal when it rounds up into it; that is the unit's value for
// masked underflow whichever way tininess is detected.
Extended roundRare(std::uint16_t sign, int exponent, std::uint64_t significand, std::uint64_t rest) {
    if (exponent >= kMaxExponent) return infinity(sign);
    const unsigned shift = static_cast<unsigned>(1 - exponent);
    Wide value = (static_cast<Wide>(significand) << 64) | rest;
    if (shift >= 128) {
        value = 1;  // the significand is nonzero: only stickiness is left
    } else {
        value = (value >> shift) | static_cast<Wide>((value << (128 - shift)) != 0);
    }
    significand = static_cast<std::uint64_t>(value >> 64);
    rest = static_cast<std::uint64_t>(value);
    if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) ++significand;  // at most 2^63
    // A significand that reached 2^63 is the smallest normal, exponent 1.
    return {significand, static_cast<std::uint16_t>(sign | (significand >> 63))};
}

// Two NaNs: the larger significand wins (so a quiet NaN beats a signalling
// one), and of two equal significands the positive NaN. The result is quiet.
Extended propagateNaN(Extended a, Extended b) {
    Extended chosen = b;
    if (isNaN(a) && isNaN(b)) {
        if (a.significand != b.significand) {
            chosen = a.significand > b.significand ? a : b;
        } else {
            chosen = (a.signExponent & kSignBit) == 0 ? a : b;
        }
    } else if (isNaN(a)) {
        chosen = a;
    }
    chosen.significand |= kQuietBit;
    return chosen;
}

Extended addSpecial(Extended a, Extended b) {
    if (isNaN(a) || isNaN(b)) return propagateNaN(a, b);
    if (isInfinity(a)) {
        if (isInfinity(b) && ((a.signExponent ^ b.signExponent) & kSignBit) != 0) return kDefaultNaN;
        return a;
    }
    if (isInfinity(b)) return b;
    const bool zeroA = isZero(a), zeroB = isZero(b);
    // Two zeros: -0 only when both are -0 (round to nearest).
    if (zeroA && zeroB) return {0, static_cast<std::uint16_t>(a.signExponent & b.signExponent)};
    if (zeroA) return b;
    if (zeroB) return a;
    return addFinite(a, b);  // denormals
}

Extended multiplySpecial(Extended a, Extended b) {
    if (isNaN(a) || isNaN(b)) return propagateNaN(a, b);
    const std::uint16_t sign = (a.signExponent ^ b.signExponent) & kSignBit;
    const bool zeroA = isZero(a), zeroB = isZero(b);
    if (isInfinity(a) || isInfinity(b)) return zeroA || zeroB ? kDefaultNaN : infinity(sign);
    if (zeroA || zeroB) return {0, sign};
    const Normalized na = normalize(a), nb = normalize(b);
    Wide product = static_cast<Wide>(na.significand) * nb.significand;
    int exponent = na.exponent + nb.exponent - 16382;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return roundAndPack(sign, exponent, static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product));
}

// A denormal's significand moves up a place (into the normals when its top
// bit reaches the integer bit); zeros and infinities stay, NaNs come quiet.
Extended twiceSpecial(Extended v) {
    if (isNaN(v)) return propagateNaN(v, v);
    if ((v.signExponent & kExponentMask) != 0) return v;  // an infinity
    v.significand <<= 1;
    v.signExponent = static_cast<std::uint16_t>(v.signExponent | (v.significand >> 63));
    return v;
}

// Zeros, denormals (normal in the extended range), infinities and NaNs. A
// NaN keeps its sign and payload, and comes quiet.
Extended fromDoubleSpecial(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 48) & kSignBit);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if ((bits >> 52 & 0x7FF) == 0x7FF) {
        if (fraction == 0) return infinity(sign);
        return {kIntegerBit | kQuietBit | (fraction << 11), static_cast<std::uint16_t>(sign | kMaxExponent)};
    }
    if (fraction == 0) return {0, sign};
    // fraction * 2^-1074 with its top bit moved to bit 63.
    const int shift = std::countl_zero(fraction);
    return {fraction << shift, static_cast<std::uint16_t>(sign | (15309 + 63 - shift))};
}

}  // namespace softx87::detail

namespace softx87 {

using namespace detail;

Extended operator/(Extended a, Extended b) {
    if (isNaN(a) || isNaN(b)) return propagateNaN(a, b);
    const std::uint16_t sign = (a.signExponent ^ b.signExponent) & kSignBit;
    if (isInfinity(a)) return isInfinity(b) ? kDefaultNaN : infinity(sign);
    if (isInfinity(b)) return {0, sign};
    if (isZero(b)) return isZero(a) ? kDefaultNaN : infinity(sign);
    if (isZero(a)) return {0, sign};
    const Normalized na = normalize(a), nb = normalize(b);
    // a / b = (na / nb) · 2^(ea − eb) with na / nb between 1/2 and 2: the
    // quotient of na · 2^64 has 64 or 65 bits.
    const Wide numerator = static_cast<Wide>(na.significand) << 64;
    const Wide quotient = numerator / nb.significand;
    const std::uint64_t remainder = static_cast<std::uint64_t>(numerator % nb.significand);
    std::uint64_t significand, rest;
    int exponent = na.exponent - nb.exponent + 16382;
    if ((quotient >> 64) != 0) {
        significand = static_cast<std::uint64_t>(quotient >> 1);
        rest = (static_cast<std::uint64_t>(quotient) << 63) | static_cast<std::uint64_t>(remainder != 0);
        ++exponent;
    } else {
        // 64 bits: the next 64 come from the remainder, the rest is sticky.
        significand = static_cast<std::uint64_t>(quotient);
        const Wide below = static_cast<Wide>(remainder) << 64;
        rest = static_cast<std::uint64_t>(below / nb.significand) |
               static_cast<std::uint64_t>(below % nb.significand != 0);
    }
    return roundAndPack(sign, exponent, significand, rest);
}

double toDouble(Extended v) {
    const std::uint64_t sign = static_cast<std::uint64_t>(v.signExponent & kSignBit) << 48;
    const unsigned biased = v.signExponent & kExponentMask;
    std::uint64_t bits = sign;
    if (biased == kMaxExponent) {
        bits |= std::uint64_t{0x7FF} << 52;
        // A NaN keeps the 52 bits below its integer bit's, with the quiet bit set.
        if (v.significand != kIntegerBit)
            bits |= ((v.significand >> 11) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 51);
    } else if (!isZero(v)) {
        const Normalized n = normalize(v);
        // The double's biased exponent; below 1 the value is a denormal with
        // more of its bits shifted out.
        const int exponent = n.exponent - 16383 + 1023;
        const int shift = 11 + (exponent < 1 ? 1 - exponent : 0);
        std::uint64_t kept = 0, dropped = 0, half = 0;
        if (shift < 64) {
            kept = n.significand >> shift;
            dropped = n.significand & ((std::uint64_t{1} << shift) - 1);
            half = std::uint64_t{1} << (shift - 1);
        } else if (shift == 64) {
            dropped = n.significand;
            half = kHalf;
        } else {
            dropped = 1;  // below half of the smallest denormal
            half = kHalf;
        }
        kept += dropped > half || (dropped == half && (kept & 1) != 0);
        if (exponent < 1) {
            bits |= kept;  // a carry into bit 52 makes the smallest normal
        } else {
            // kept is 2^52 to 2^53; 2^53 carries into the exponent, 7FFh is the infinity.
            const std::uint64_t raised = static_cast<std::uint64_t>(exponent) + (kept >> 53);
            bits |=
                raised >= 0x7FF ? std::uint64_t{0x7FF} << 52 : (raised << 52) | (kept & ((std::uint64_t{1} << 52) - 1));
        }
    }
    double out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

}  // namespace softx87
