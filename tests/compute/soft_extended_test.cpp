// The software extended format against the unit: every operation on a table
// of boundary operands (all pairs), on rounding ties built on purpose and on
// a random sample; and softx87::depthReal against x87::depthReal on points.
// The long campaign is soft_extended_campaign_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "compute/depth_real_soft.h"
#include "compute/soft_extended.h"

#if defined(__x86_64__) || defined(__i386__)
#include "tests/compute/x87_reference.h"
// Defined on x86 targets alone, where the unit exists to compare with. The second half of the
// tests hangs on it; elsewhere only the results spelled out in the first half are checked.
#define VORNAX_HAVE_X87 1
#endif

namespace {

using softx87::Extended;

// The format stores the integer bit explicitly in bit 63, so a normal number has that bit set and
// one unit in the last place of 1.0 is 2^-63.
constexpr std::uint64_t kOne = std::uint64_t{1} << 63;  // significand of 1.0
constexpr std::uint64_t kOnes = ~std::uint64_t{0};
// A stored exponent e scales the significand by 2^(e - 16383 - 63). Stored 0 has the same scale as
// stored 1, which makes the smallest denormal 2^-16445.
constexpr unsigned kBias = 16383;

// Packs the fields as given, without normalising: the sign goes to bit 15 above a 15-bit exponent,
// so an exponent over 0x7FFF would spill into the sign. The caller sets bit 63 of the significand
// for everything but zeros and denormals.
Extended value(bool negative, unsigned exponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponent)};
}

// Sign and exponent, a colon, then the significand: 1.0 prints as 3FFF:8000000000000000. These 21
// characters and the terminator fit the buffer.
std::string hex(Extended v) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", v.signExponent, static_cast<unsigned long long>(v.significand));
    return text;
}

// Compares the fields and not the values, because +0 and -0 are equal as numbers and a NaN equals
// nothing, while the tests must tell all of these apart.
void expectBits(Extended got, Extended want, const char* what) {
    EXPECT_TRUE(got.significand == want.significand && got.signExponent == want.signExponent)
        << what << ": got " << hex(got) << ", want " << hex(want);
}

// The special cases with the unit's results spelled out, so they hold on
// any target.
TEST(SoftExtendedTest, SpecialCasesGiveTheUnitsResults) {
    const Extended posZero = value(false, 0, 0), negZero = value(true, 0, 0);
    const Extended one = value(false, kBias, kOne), minusOne = value(true, kBias, kOne);
    const Extended inf = value(false, 0x7FFF, kOne), negInf = value(true, 0x7FFF, kOne);
    // The negative quiet NaN with an empty payload, which the unit delivers for an invalid
    // operation while its exceptions are masked.
    const Extended indefinite = value(true, 0x7FFF, 0xC000000000000000u);
    const Extended maxFinite = value(false, 0x7FFE, kOnes);
    const Extended minDenormal = value(false, 0, 1), half = value(false, kBias - 1, kOne);
    const Extended minNormal = value(false, 1, kOne);

    // Under round to nearest a zero sum is negative only when both addends are negative zeros, and
    // a difference counts as adding the negated right operand: -0 - +0 is -0 + -0. An exact
    // cancellation such as 1 - 1 gives +0.
    expectBits(negZero + negZero, negZero, "-0 + -0");
    expectBits(posZero + negZero, posZero, "+0 + -0");
    expectBits(negZero - posZero, negZero, "-0 - +0");
    expectBits(one - one, posZero, "1 - 1");
    expectBits(minusOne + one, posZero, "-1 + 1");
    expectBits(minusOne * posZero, negZero, "-1 * +0");
    expectBits(inf - inf, indefinite, "inf - inf");
    expectBits(inf + negInf, indefinite, "inf + -inf");
    expectBits(inf * negZero, indefinite, "inf * -0");
    expectBits(inf + maxFinite, inf, "inf + max");
    expectBits(negInf * minusOne, inf, "-inf * -1");
    expectBits(maxFinite + maxFinite, inf, "max + max overflows");
    // The exact product in last places of the largest number is (2^64 - 1)(1 + 2^-63), slightly
    // more than 2^64. It needs the next exponent, 0x7FFF, and so becomes infinity.
    expectBits(maxFinite * value(true, kBias, kOne + 1), negInf, "max * -(1 + ulp) overflows");
    expectBits(minDenormal * half, posZero, "the smallest denormal halved: a tie, to even zero");
    expectBits(minDenormal * value(false, kBias, 3 * (kOne >> 1)), value(false, 0, 2), "1.5 units: a tie, to even 2");
    expectBits(minNormal * half, value(false, 0, kOne >> 1), "the smallest normal halved");
    // The sum carries into bit 63. The scale stays the same, but the stored exponent has to change
    // from 0 to 1, or the result would be a denormal with its integer bit set.
    expectBits(value(false, 0, kOnes >> 1) + minDenormal, minNormal, "the largest denormal plus a unit");
    expectBits(minNormal - minDenormal, value(false, 0, kOnes >> 1), "into the denormals");
    // 2^-64 is half the last place of 1.0. The significand of 1.0 is even, so the tie falls back
    // to it; in the next case the lower neighbour ends in 1, and the tie goes up to the one ending
    // in 2.
    expectBits(one + value(false, kBias - 64, kOne), one, "1 + half an ulp: a tie, to even");
    expectBits(value(false, kBias, kOne | 1) + value(false, kBias - 64, kOne), value(false, kBias, kOne | 2),
               "1 + ulp + half an ulp: a tie, up to even");

    // Bit 62 tells a quiet NaN from a signalling one, and quieting sets it while keeping the
    // payload: 0x80...07 becomes 0xC0...07.
    const Extended quiet = value(false, 0x7FFF, 0xC000000000000005u);
    const Extended signalling = value(true, 0x7FFF, 0x8000000000000007u);
    expectBits(quiet * one, quiet, "a quiet NaN passes");
    // Subtraction therefore can't simply flip the right operand's sign and add: a NaN there would
    // come out negative.
    expectBits(one - quiet, quiet, "a subtracted NaN keeps its sign");
    expectBits(signalling + one, value(true, 0x7FFF, 0xC000000000000007u), "a signalling NaN comes quiet");
    // The quiet NaN wins although its payload 5 is smaller than the other's 7, so the choice here
    // doesn't go by the larger significand.
    expectBits(signalling * quiet, quiet, "a quiet NaN beats a signalling one");
    expectBits(value(true, 0x7FFF, 0xC000000000000001u) + value(false, 0x7FFF, 0xC000000000000001u),
               value(false, 0x7FFF, 0xC000000000000001u), "equal significands: the positive NaN");

    const Extended four = softx87::fromDouble(4.0);
    EXPECT_TRUE(four >= four);
    // The largest value below 4, one last place short of it: a comparison that rounded its
    // operands would get this wrong.
    EXPECT_FALSE(value(false, kBias + 1, kOnes) >= four);
    EXPECT_TRUE(inf >= four);
    // With a NaN on either side the comparison is false, so neither order may be derived by
    // negating the other.
    EXPECT_FALSE(quiet >= four);
    EXPECT_FALSE(four >= quiet);
    EXPECT_TRUE(negZero >= posZero);
    EXPECT_TRUE(posZero >= negZero);
    EXPECT_FALSE(minusOne >= negZero);

    // 2^-1074 is a denormal as a double but a normal number here, so the conversion has to shift
    // its single bit up to bit 63 and lower the exponent to match.
    expectBits(softx87::fromDouble(std::numeric_limits<double>::denorm_min()), value(false, kBias - 1074, kOne),
               "the smallest double denormal");
    expectBits(softx87::fromDouble(-0.0), negZero, "-0.0");
    expectBits(softx87::fromDouble(-std::numeric_limits<double>::infinity()), negInf, "-inf");
    // Of the three bits expected, 63 is the integer bit, 62 marks the NaN as quiet, and 61 is the
    // double's own payload bit moved up by 11 places.
    expectBits(softx87::fromDouble(std::numeric_limits<double>::signaling_NaN()),
               value(false, 0x7FFF, 0xE000000000000000u), "a signalling double NaN comes quiet");
}

TEST(SoftExtendedTest, DepthsOfTheKnownPoints) {
    struct Case {
        double cx, cy;
        std::uint16_t depth;
    };
    const Case cases[] = {{0, 0, 0},        {2, 0, 1},     {-2, 0, 1},       {0, 2, 1},           {1.9, 0, 2},
                          {1, 1, 2},        {0.5, 0.5, 5}, {-0.3, -1.0, 5},  {0.3, 0, 12},        {-1.7, 0.0001, 19},
                          {-0.1, -0.9, 24}, {0.26, 0, 30}, {-0.75, 0.1, 33}, {-1.5, -0.0001, 33}, {0, 1, 0},
                          {-1, 0, 0},       {0.25, 0, 0},  {-0.75, 0, 0}};
    // A limit of 50 is enough for the table: its greatest depth is 33, and the points with depth 0
    // don't escape within the limit.
    for (const Case& c : cases) {
        EXPECT_EQ(softx87::depthReal(c.cx, c.cy, 50), c.depth) << c.cx << "," << c.cy;
    }
    EXPECT_EQ(softx87::depthReal(0.3, 0, 12), 0);  // z_12 escapes, but the last iterate is not tested
    EXPECT_EQ(softx87::depthReal(0.3, 0, 13), 12);
    // The first iterate is c itself, with 5*5 + 5*5 = 50 well past 4, but at limit 1 it is also
    // the last one and goes untested.
    EXPECT_EQ(softx87::depthReal(5, 5, 1), 0);
    // A NaN never satisfies the escape test, so the loop runs to its limit and the point counts as
    // not escaping; an infinity satisfies it at the first iterate.
    EXPECT_EQ(softx87::depthReal(std::numeric_limits<double>::quiet_NaN(), 0, 50), 0);
    EXPECT_EQ(softx87::depthReal(std::numeric_limits<double>::infinity(), 0, 50), 1);
}

#ifdef VORNAX_HAVE_X87

using x87ref::sameBits;

// The unit's results depend on the precision and rounding in its control word, which is state of
// the thread and not of a test. Setting it before each test keeps the reference values independent
// of what ran earlier.
class SoftAgainstUnitTest : public ::testing::Test {
protected:
    void SetUp() override { x87::ensureInitialState(); }  // the kernel's control word
};

// Every operation of the kernel on a and b, against the unit. Returns the
// number of differences (each one reported).
int compareOperations(Extended a, Extended b) {
    // One call can add up to seven differences: five arithmetic results, the conversion to double
    // and the comparison. Callers give up once their total passes 20, so a broken operation
    // doesn't flood the log.
    int differences = 0;
    auto compare = [&](Extended soft, Extended unit, const char* op) {
        if (sameBits(soft, unit)) return;
        ++differences;
        ADD_FAILURE() << hex(a) << " " << op << " " << hex(b) << ": soft " << hex(soft) << ", unit " << hex(unit);
    };
    compare(a + b, x87ref::unitAdd(a, b), "+");
    compare(a - b, x87ref::unitSubtract(a, b), "-");
    compare(a * b, x87ref::unitMultiply(a, b), "*");
    // Uses a alone; b appears only in the message.
    compare(softx87::twice(a), x87ref::unitTwice(a), "* 2 (twice), left");
    compare(a / b, x87ref::unitDivide(a, b), "/");
    // Compared as bytes, since == would accept zeros of opposite sign and reject identical NaNs.
    const double soft = softx87::toDouble(a), unit = x87ref::unitToDouble(a);
    if (std::memcmp(&soft, &unit, sizeof soft) != 0) {
        ++differences;
        ADD_FAILURE() << hex(a) << " as a double: soft " << soft << ", unit " << unit;
    }
    if ((a >= b) != x87ref::unitGreaterOrEqual(a, b)) {
        ++differences;
        ADD_FAILURE() << hex(a) << " >= " << hex(b) << ": soft " << (a >= b);
    }
    return differences;
}

// Gives 266 operands: 9 special patterns and 20 exponents times 6 significands for each sign, plus
// 8 converted doubles. The pair test squares this to 70756 pairs, so additions here are costly.
std::vector<Extended> boundaryOperands() {
    const std::uint64_t significands[] = {kOne, kOne | 1, kOnes, kOnes - 1, kOne | (kOne >> 1), 0xAAAAAAAAAAAAAAABu};
    // Distances of 63 to 65 bring the smaller addend to the edge of the larger one's last place.
    // The exponents near 8192 put products at the ends of the range: 2^8192 squared overflows,
    // 2^-8191 squared is the smallest normal, and 2^-8223 squared is 2^-16446, half the smallest
    // denormal and thus a tie.
    const unsigned exponents[] = {1,
                                  2,
                                  64,
                                  65,
                                  kBias - 1,
                                  kBias,
                                  kBias + 1,
                                  kBias + 2,
                                  kBias - 63,
                                  kBias - 64,
                                  kBias + 63,
                                  kBias - 1074,
                                  kBias + 1023,
                                  kBias + 8191,
                                  kBias + 8192,
                                  kBias - 8191,
                                  kBias - 8192,
                                  kBias - 8223,
                                  0x7FFD,
                                  0x7FFE};
    std::vector<Extended> out;
    for (bool negative : {false, true}) {
        out.push_back(value(negative, 0, 0));  // zero
        out.push_back(value(negative, 0, 1));  // the smallest denormal
        // Halved, this is 1.5 units, a tie that goes up to 2, while the single unit above halves
        // to a tie that goes down to 0.
        out.push_back(value(negative, 0, 3));
        out.push_back(value(negative, 0, kOnes >> 1));  // the largest denormal
        out.push_back(value(negative, 0, kOne >> 1));
        out.push_back(value(negative, 0x7FFF, kOne));                 // infinity
        out.push_back(value(negative, 0x7FFF, 0xC000000000000000u));  // the default NaN's pattern
        out.push_back(value(negative, 0x7FFF, 0xC000000000000001u));
        out.push_back(value(negative, 0x7FFF, 0x8000000000000001u));  // signalling
        for (unsigned e : exponents) {
            for (std::uint64_t s : significands) out.push_back(value(negative, e, s));
        }
    }
    // The kernel's operands from doubles: c of every kind, and 2 and 4.
    const double doubles[] = {std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              2.0,
                              4.0,
                              -2.0,
                              0.1,
                              -1.7548776662466927};
    // Both sides later receive these same bits, so a wrong conversion would go unnoticed in the
    // pair test; ConversionFromDoubleOfEveryKind is what checks fromDouble.
    for (double d : doubles) out.push_back(softx87::fromDouble(d));
    return out;
}

TEST_F(SoftAgainstUnitTest, EveryOperationOnEveryPairOfBoundaryOperands) {
    const std::vector<Extended> operands = boundaryOperands();
    int differences = 0;
    for (Extended a : operands) {
        // Both orders of a pair are needed, since subtraction, division and the comparison are not
        // symmetric.
        for (Extended b : operands) {
            differences += compareOperations(a, b);
            if (differences > 20) FAIL() << "too many differences";
        }
    }
}

// Products and sums whose exact value lies halfway between two neighbours,
// with the lower neighbour odd and even, in the normal range, at the edge of
// the denormals and at the edge of overflow.
TEST_F(SoftAgainstUnitTest, RoundingTiesGoToEvenAsOnTheUnit) {
    x87ref::OperandSource source(17);
    int differences = 0;
    int alignedSums = 0;
    const unsigned exponents[] = {kBias, kBias + 1, 1, 2, 0x7FFE, 0x7FFD, kBias - 8192 + 32, kBias + 8191};
    for (int i = 0; i < 4000; ++i) {
        const unsigned ea = exponents[i % (sizeof exponents / sizeof exponents[0])];
        // Setting bit 63 keeps the random significand normal, and setting bit 0 makes it odd; odd
        // - 1 is then its even neighbour.
        const std::uint64_t odd = source.bits() | kOne | 1;
        // odd * 1.5 and odd * 1.25: the bits below the last place are exactly a half in many cases.
        const Extended a = value(i % 3 == 0, ea, i % 2 == 0 ? odd : odd - 1);
        for (std::uint64_t factor : {kOne | (kOne >> 1), kOne | (kOne >> 2), kOne | (kOne >> 3)}) {
            // The partner's exponent puts the result where a is (or just below, into the denormals).
            for (unsigned eb : {kBias, kBias - 1, kBias - 2, kBias - 66}) {
                // With a = 2^63 + 1 in last places, times 1.5 gives 3 * 2^62 + 1.5, a tie between
                // an odd and an even neighbour. At the other extreme, kBias - 66 against an
                // exponent of 1 leaves less than 3/8 of the smallest denormal, which must round to
                // zero.
                const Extended b = value(i % 7 == 0, eb, factor);
                differences += compareOperations(a, b);
            }
        }
        // a plus half of its last place, and a plus/minus a quarter and three quarters.
        for (int shift : {64, 65, 63}) {
            // At a shift of 64 a significand of 1.0 is half of a's last place, at 65 a quarter and
            // at 63 a whole one. With 1.5 these become three quarters, three eighths, and one and
            // a half, which is a tie again.
            const int eb = static_cast<int>(ea) - shift;
            // Exponents 1 and 2 leave no room for a partner this far below, and a negative eb
            // would wrap when cast to unsigned.
            if (eb < 1) continue;
            const Extended b = value(i % 2 == 1, static_cast<unsigned>(eb), kOne | (i % 4 == 0 ? 0 : kOne >> 1));
            differences += compareOperations(a, b);
            ++alignedSums;
        }
        if (differences > 20) FAIL() << "too many differences";
    }
    // Guards against the skip above emptying the check. The other six exponents give 9000 sums as
    // the loops stand.
    EXPECT_GT(alignedSums, 1000);
    // The table's own ties came out even, not merely the same as the unit.
    const Extended one = value(false, kBias, kOne);
    EXPECT_TRUE(sameBits(one + value(false, kBias - 64, kOne), one));
    EXPECT_TRUE(
        sameBits(value(false, kBias, kOne | 1) + value(false, kBias - 64, kOne), value(false, kBias, kOne | 2)));
}

TEST_F(SoftAgainstUnitTest, EveryOperationOnRandomOperands) {
    x87ref::OperandSource source(2024);
    int differences = 0;
    for (int i = 0; i < 200000 && differences <= 20; ++i) {
        const Extended a = source.any();
        differences += compareOperations(a, source.partnerOf(a));
    }
}

TEST_F(SoftAgainstUnitTest, ConversionFromDoubleOfEveryKind) {
    x87ref::OperandSource source(5);
    int differences = 0;
    for (int i = 0; i < 100000 && differences <= 20; ++i) {
        const double d = source.anyDouble();
        const Extended soft = softx87::fromDouble(d), unit = x87ref::unitFromDouble(d);
        if (!sameBits(soft, unit)) {
            ++differences;
            ADD_FAILURE() << "from double " << d << ": soft " << hex(soft) << ", unit " << hex(unit);
        }
    }
}

// The orbits step by step: every operation's value equal, past the escape
// into infinities and NaNs.
TEST_F(SoftAgainstUnitTest, OrbitsAreEqualAfterEveryOperation) {
    x87ref::PointSource points(99);
    std::int64_t operations = 0;
    for (int i = 0; i < 3000; ++i) {
        const x87ref::Point p = points.next();
        const x87ref::TraceResult trace = x87ref::traceOrbit(p.cx, p.cy, 300, 40);
        operations += trace.operations;
        // Stops at the first orbit that differs and names the iteration and operation, which
        // locates the faulty operation better than a wrong depth would.
        ASSERT_TRUE(trace.equal) << "c = " << p.cx << ", " << p.cy << ": iteration " << trace.failedIteration << ", "
                                 << trace.failedOperation;
    }
    // Requires an average of more than 900 compared operations an orbit, so the test can't pass on
    // orbits that end almost at once.
    EXPECT_GT(operations, 3000 * 9 * 100);
}

TEST_F(SoftAgainstUnitTest, DepthsEqualTheUnitsKernel) {
    x87ref::PointSource points(4711);
    for (int i = 0; i < 30000; ++i) {
        const x87ref::Point p = points.next();
        ASSERT_EQ(softx87::depthReal(p.cx, p.cy, p.limit), x87::depthReal(p.cx, p.cy, p.limit))
            << "c = " << p.cx << ", " << p.cy << ", limit " << p.limit;
    }
    // Limits outside 1 to 8191 count through all 16 bits, as the unit's kernel does.
    for (std::int16_t limit : {0, -1, -32768}) {
        // By the table of known points, 0.26 and 0.3 escape at 30 and 12, while -0.75 stays
        // bounded and exercises the count itself. No depth is spelled out here; only agreement
        // with the unit's kernel is required.
        for (const auto& c : {std::pair{0.26, 0.0}, std::pair{-0.75, 0.0}, std::pair{0.3, 0.0}}) {
            EXPECT_EQ(softx87::depthReal(c.first, c.second, limit), x87::depthReal(c.first, c.second, limit)) << limit;
        }
    }
}

#endif  // VORNAX_HAVE_X87

}  // namespace
