// The floating-point unit's extended format in software, for targets without
// it: 64-bit significand with an explicit integer bit, 15-bit exponent (bias
// 16383), sign. The operations are the ones the real method uses, each giving
// the unit's result bit for bit in its initial state (extended precision,
// round to nearest even, every exception masked): gradual underflow into
// denormals, overflow to infinity, NaNs propagated as the unit propagates
// them, the default NaN for an invalid operation.
//
// Values are the unit's canonical encodings: a biased exponent of 1 to 7FFEh
// has the integer bit set, 0 has it clear (zero or denormal), 7FFFh has it set
// (infinity when the fraction is 0, a NaN otherwise). The operations make
// nothing else; the unit's other encodings (unnormals, pseudo-denormals and
// the like) are no operands here.
//
// Plain C++20: the common case (normal operands and result) is inline, in
// 64-bit words, its 128-bit product made of 32-bit halves (wasm32 has 64-bit
// multiplications, but a 128-bit one is a library call there), and the same
// code runs natively, where the tests compare it with the unit. Everything else
// goes to soft_extended.cpp, which uses 128-bit integers (GCC and clang).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The common case is forced inline: a call passes and returns Extended through
// memory on wasm32, which costs more than the operation.
#define SOFTX87_INLINE [[gnu::always_inline]] inline

namespace softx87 {

struct Extended {
    std::uint64_t significand = 0;   // bit 63 the integer bit
    std::uint16_t signExponent = 0;  // bit 15 the sign, bits 0-14 the biased exponent
};

Extended fromDouble(double value);  // exact, as the unit loads a double (a signalling NaN comes quiet)
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
// v * 2, exactly as the multiplication gives it (overflow, denormals and
// NaNs included), without a multiplication.
Extended twice(Extended v);
// An ordered comparison: false when either side is a NaN; +0 and -0 are equal.
bool operator>=(Extended a, Extended b);
// a / b as the unit divides: a nonzero number over zero gives an infinity,
// 0 / 0 and infinity / infinity the default NaN. Out of line: the frame's
// geometry divides, the kernels never do.
Extended operator/(Extended a, Extended b);
// The double nearest v, ties to even, as the unit stores it: overflow to an
// infinity, underflow to a denormal or zero, a NaN quiet with its sign and
// the upper bits of its payload.
double toDouble(Extended v);

namespace detail {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr std::uint16_t kMaxExponent = 0x7FFF;  // infinities and NaNs
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

// A biased exponent of 1 to 7FFEh: the operand is normal (neither zero,
// denormal, infinite nor a NaN).
SOFTX87_INLINE bool isNormalExponent(unsigned exponent) { return exponent - 1u < kMaxExponent - 1u; }

// The value (significand + rest / 2^64) * 2^(exponent - 16446) with the
// significand's top bit set and any exponent, rounded to nearest even. What
// leaves the normal range (underflow to a denormal or zero, overflow to an
// infinity) is handled out of line.
Extended roundRare(std::uint16_t sign, int exponent, std::uint64_t significand, std::uint64_t rest);

SOFTX87_INLINE Extended roundAndPack(std::uint16_t sign, int exponent, std::uint64_t significand, std::uint64_t rest) {
    if (exponent < 1 || exponent >= kMaxExponent) return roundRare(sign, exponent, significand, rest);
    // Rounding goes whichever way the bits fall, so it is computed, not branched on.
    const std::uint64_t above = rest > kHalf, tie = rest == kHalf;
    significand += (above | (tie & significand)) & 1;
    if (significand == 0) {  // carried out: 1.0 of the next binade (7FFFh is the infinity)
        significand = kIntegerBit;
        ++exponent;
    }
    return {significand, static_cast<std::uint16_t>(sign | exponent)};
}

// Zeros, denormals, infinities and NaNs.
Extended addSpecial(Extended a, Extended b);  // ends in addFinite for denormals
Extended multiplySpecial(Extended a, Extended b);
Extended propagateNaN(Extended a, Extended b);
Extended fromDoubleSpecial(double value);
Extended twiceSpecial(Extended v);

// The 128-bit product of two 64-bit words, from four products of their 32-bit halves.
struct WordPair {
    std::uint64_t high;
    std::uint64_t low;
};
SOFTX87_INLINE WordPair multiplyWords(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    // Below 3 · 2^32: no carry is lost.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

SOFTX87_INLINE bool isNaN(Extended v) {
    return (v.signExponent & kExponentMask) == kMaxExponent && v.significand != kIntegerBit;
}

// a + b for finite nonzero operands (denormals included): the smaller
// magnitude aligned below the larger with 62 bits to spare and the rest
// folded into a sticky bit, which is more than round to nearest needs.
Extended addFinite(Extended a, Extended b);

// a + b for normal operands, in 64-bit words: the smaller significand
// aligned below the larger one's word, exactly while it fits the word below
// and otherwise with its lost bits folded into a sticky bit, which round to
// nearest tells apart from a half and from zero.
SOFTX87_INLINE Extended addNormal(Extended a, Extended b) {
    const unsigned ea = a.signExponent & kExponentMask, eb = b.signExponent & kExponentMask;
    const bool swap = ea < eb || (ea == eb && a.significand < b.significand);
    const std::uint16_t sign = (swap ? b.signExponent : a.signExponent) & kSignBit;
    const std::uint64_t big = swap ? b.significand : a.significand;
    const std::uint64_t small = swap ? a.significand : b.significand;
    const unsigned distance = swap ? eb - ea : ea - eb;
    int exponent = static_cast<int>(swap ? eb : ea);
    std::uint64_t smallHigh, smallLow;
    if (distance < 64) {
        smallHigh = small >> distance;
        smallLow = small << (63 - distance) << 1;
    } else if (distance < 128) {
        smallHigh = 0;
        smallLow = (small >> (distance - 64)) | static_cast<std::uint64_t>((small << (127 - distance) << 1) != 0);
    } else {
        smallHigh = 0;
        smallLow = 1;
    }
    std::uint64_t high, low;
    if (((a.signExponent ^ b.signExponent) & kSignBit) == 0) {
        high = big + smallHigh;
        // 2^64 or more: one place to the right. Only a distance below 64
        // carries, and then the word below is exact with its last bit 0.
        const std::uint64_t carry = high < big;
        low = carry != 0 ? (high << 63) | (smallLow >> 1) : smallLow;
        high = (high >> carry) | (carry << 63);
        exponent += static_cast<int>(carry);
    } else {
        high = big - smallHigh - (smallLow != 0);
        low = 0 - smallLow;
        if (high == 0 && low == 0) return {};  // exact cancellation gives +0 when rounding to nearest
        const int leading = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
        if (leading >= 64) {
            high = low << (leading - 64);
            low = 0;
        } else if (leading > 0) {
            high = (high << leading) | (low >> (64 - leading));
            low <<= leading;
        }
        exponent -= leading;
    }
    return roundAndPack(sign, exponent, high, low);
}

}  // namespace detail

SOFTX87_INLINE Extended operator+(Extended a, Extended b) {
    if (!detail::isNormalExponent(a.signExponent & detail::kExponentMask) ||
        !detail::isNormalExponent(b.signExponent & detail::kExponentMask)) {
        return detail::addSpecial(a, b);
    }
    return detail::addNormal(a, b);
}

// The subtrahend's NaN comes out as it is: its sign is not flipped.
SOFTX87_INLINE Extended operator-(Extended a, Extended b) {
    if (detail::isNaN(b)) return detail::propagateNaN(a, b);
    b.signExponent ^= detail::kSignBit;
    return a + b;
}

SOFTX87_INLINE Extended operator*(Extended a, Extended b) {
    const unsigned ea = a.signExponent & detail::kExponentMask, eb = b.signExponent & detail::kExponentMask;
    if (!detail::isNormalExponent(ea) || !detail::isNormalExponent(eb)) return detail::multiplySpecial(a, b);
    const std::uint16_t sign = (a.signExponent ^ b.signExponent) & detail::kSignBit;
    detail::WordPair product = detail::multiplyWords(a.significand, b.significand);  // 2^126 to 2^128
    const unsigned shift = 1 - static_cast<unsigned>(product.high >> 63);            // to bring the top bit to 127
    product.high = (product.high << shift) | (product.low >> 63 >> (1 - shift));
    product.low <<= shift;
    const int exponent = static_cast<int>(ea + eb - shift) - 16382;
    return detail::roundAndPack(sign, exponent, product.high, product.low);
}

// The exponent goes up by one; at the top of the range that is the infinity.
SOFTX87_INLINE Extended twice(Extended v) {
    if (!detail::isNormalExponent(v.signExponent & detail::kExponentMask)) return detail::twiceSpecial(v);
    ++v.signExponent;
    if ((v.signExponent & detail::kExponentMask) == detail::kMaxExponent) v.significand = detail::kIntegerBit;
    return v;
}

SOFTX87_INLINE Extended fromDouble(double value) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7FF;
    if (exponent == 0 || exponent == 0x7FF) return detail::fromDoubleSpecial(value);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 48) & detail::kSignBit);
    return {detail::kIntegerBit | (bits << 11), static_cast<std::uint16_t>(sign | (exponent + 15360))};
}

SOFTX87_INLINE bool operator>=(Extended a, Extended b) {
    if (detail::isNaN(a) || detail::isNaN(b)) return false;
    // Canonical encodings order by magnitude as (exponent, significand).
    const unsigned ea = a.signExponent & detail::kExponentMask, eb = b.signExponent & detail::kExponentMask;
    if (ea == 0 && eb == 0 && a.significand == 0 && b.significand == 0) return true;
    const bool negativeA = (a.signExponent & detail::kSignBit) != 0;
    const bool negativeB = (b.signExponent & detail::kSignBit) != 0;
    if (negativeA != negativeB) return negativeB;
    const bool aAtLeastB = ea != eb ? ea > eb : a.significand >= b.significand;
    const bool bAtLeastA = ea != eb ? eb > ea : b.significand >= a.significand;
    return negativeA ? bAtLeastA : aAtLeastB;
}

}  // namespace softx87
