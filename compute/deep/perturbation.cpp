#include "compute/deep/perturbation.h"

#include <bit>
#include <cmath>
#include <type_traits>

#include "compute/deep/double_double.h"

namespace {

template <class T>
struct Complex {
    T re, im;
};

// Where Mixed moves a difference into doubles, and back: with a gap between,
// so that a pixel does not go to and fro.
const FloatExp kIntoDoubles{1.0, -480};
constexpr double kOutOfDoubles = 0x1p-482;

double asDouble(double x) { return x; }
double asDouble(const FloatExp& x) { return toDouble(x); }
double asDouble(const DoubleDouble& x) { return x.hi; }
double magnitudeOf(double x) { return std::fabs(x); }
FloatExp magnitudeOf(const FloatExp& x) { return abs(x); }
DoubleDouble magnitudeOf(const DoubleDouble& x) { return abs(x); }

template <class T>
T referenceRe(const DeepReference& r, std::int64_t m) {
    if constexpr (std::is_same_v<T, double>) {
        return r.re[m];
    } else if constexpr (std::is_same_v<T, DoubleDouble>) {
        return {r.re[m], r.reLow[m]};
    } else {
        return r.reExt[m];
    }
}
template <class T>
T referenceIm(const DeepReference& r, std::int64_t m) {
    if constexpr (std::is_same_v<T, double>) {
        return r.im[m];
    } else if constexpr (std::is_same_v<T, DoubleDouble>) {
        return {r.im[m], r.imLow[m]};
    } else {
        return r.imExt[m];
    }
}

template <class T>
T largestPart(const Complex<T>& z) {
    const T re = magnitudeOf(z.re);
    const T im = magnitudeOf(z.im);
    return magnitudeLess(re, im) ? im : re;
}

// The skip for a pixel at index m with difference z and `room` iterations
// left: the highest level whose entry at m is valid. An entry's radius is
// never larger than that of the entry of the level below at the same index,
// so the search climbs from the first level and stops at the first that fails.
template <class T>
const BlaEntry<T>* findSkip(const BlaTable<T>& table, std::int64_t m, const Complex<T>& z, std::uint32_t room,
                            std::int64_t& span) {
    const std::int64_t offset = m - 1;
    const T size = magnitudeOf(z.re) + magnitudeOf(z.im);
    const int aligned = offset == 0 ? table.lastLevel()
                                    : std::min(table.lastLevel(), std::countr_zero(static_cast<std::uint64_t>(offset)));
    const BlaEntry<T>* found = nullptr;
    for (int k = kFirstBlaLevel; k <= aligned; ++k) {
        const std::int64_t length = std::int64_t{1} << k;
        const std::int64_t index = offset >> k;
        if (length > room || index >= table.entries(k)) break;
        const BlaEntry<T>& entry = table.level(k)[index];
        if (!magnitudeLess(size, entry.radius)) break;
        found = &entry;
        span = length;
    }
    return found;
}

enum class Leave { Never, WhenLarge, WhenSmall };

// A bound on a few roundings of the arithmetic (2^-53 each, 2^-106 for
// double-doubles), with room.
template <class T>
constexpr double kRounding = std::is_same_v<T, DoubleDouble> ? 0x1p-100 : 0x1p-50;
// A decision (escaped or not) is sure when |w| is this many bounds of its
// error away from 2.
constexpr double kMarginBounds = 8.0;

template <class T>
T fromDouble(double x) {
    if constexpr (std::is_same_v<T, double>) {
        return x;
    } else if constexpr (std::is_same_v<T, DoubleDouble>) {
        return {x, 0.0};
    } else {
        return toFloatExp(x);
    }
}

template <class T>
T sizeOf(const Complex<T>& z) {
    return magnitudeOf(z.re) + magnitudeOf(z.im);
}

template <class T>
struct PixelState {
    Complex<T> z{};
    std::int64_t m = 0;
    std::uint32_t n = 0;
    // A bound on the difference's error against the exact iteration of the
    // pixel about the exact reference, and |w| of the last iteration.
    T error{};
    double lastSize = 0.0;
};

// Iterates the pixel from `s`: true with its depth once it escapes or
// reaches the limit, or once its error bound no longer makes a decision
// sure (`fragile`); false (and `s` where it stands) when its difference
// leaves the range that `leave` keeps it in.
template <class T, Leave leave>
bool iterate(const DeepReference& ref, const BlaTable<T>* table, const Complex<T>& dc, std::uint32_t maxDepth,
             PixelState<T>& s, std::uint32_t& depth, bool& fragile) {
    Complex<T> z = s.z;
    std::int64_t m = s.m;
    std::uint32_t n = s.n;
    T error = s.error;
    double lastSize = s.lastSize;
    const T dcSize = sizeOf(dc);
    const T rounding = fromDouble<T>(kRounding<T>);
    while (n < maxDepth) {
        if constexpr (leave == Leave::WhenLarge) {
            if (!magnitudeLess(largestPart(z), kIntoDoubles)) break;
        } else if constexpr (leave == Leave::WhenSmall) {
            if (largestPart(z) < kOutOfDoubles) break;
        }
        std::int64_t span = 0;
        const BlaEntry<T>* skip = table != nullptr && m > 0 ? findSkip(*table, m, z, maxDepth - n, span) : nullptr;
        if (skip != nullptr) {
            const T re = (skip->aRe * z.re - skip->aIm * z.im) + (skip->bRe * dc.re - skip->bIm * dc.im);
            const T im = (skip->aRe * z.im + skip->aIm * z.re) + (skip->bRe * dc.im + skip->bIm * dc.re);
            error = skip->aSize * error + fromDouble<T>(kRounding<T> * static_cast<double>(span)) *
                                              (skip->aSize * sizeOf(z) + skip->bSize * dcSize);
            z = {re, im};
            m += span;
            n += static_cast<std::uint32_t>(span);
        } else {
            const T ar = twice(referenceRe<T>(ref, m)) + z.re;
            const T ai = twice(referenceIm<T>(ref, m)) + z.im;
            const T re = (ar * z.re - ai * z.im) + dc.re;
            const T im = (ar * z.im + ai * z.re) + dc.im;
            // d(next)/dz = 2 w: the error grows with |2 w| and takes the new roundings.
            error = fromDouble<T>(2.0 * lastSize) * error +
                    rounding * ((magnitudeOf(ar) + magnitudeOf(ai)) * sizeOf(z) + dcSize);
            z = {re, im};
            ++m;
            ++n;
        }
        const T zr = referenceRe<T>(ref, m);
        const T zi = referenceIm<T>(ref, m);
        const Complex<T> w{zr + z.re, zi + z.im};
        const double wr = asDouble(w.re);
        const double wi = asDouble(w.im);
        const double norm = wr * wr + wi * wi;
        lastSize = std::sqrt(norm);
        // w's error: the difference's, the reference's rounding and the sum's.
        const double wError =
            asDouble(error) + kRounding<T> * (std::fabs(asDouble(zr)) + std::fabs(asDouble(zi)) + lastSize);
        if (std::fabs(lastSize - 2.0) <= kMarginBounds * wError) {
            fragile = true;
            depth = n;
            return true;
        }
        if (norm >= 4.0) {
            depth = n;
            return true;
        }
        if (m == ref.last || magnitudeLess(largestPart(w), largestPart(z))) {
            error = error + rounding * (magnitudeOf(zr) + magnitudeOf(zi) + sizeOf(w));
            z = w;
            m = 0;
        }
    }
    if (n >= maxDepth) {
        depth = 0;
        return true;
    }
    s = {z, m, n, error, lastSize};
    return false;
}

PixelState<double> inDoubles(const PixelState<FloatExp>& s) {
    return {{toDouble(s.z.re), toDouble(s.z.im)}, s.m, s.n, toDouble(s.error), s.lastSize};
}
PixelState<FloatExp> inFloatExp(const PixelState<double>& s) {
    return {{toFloatExp(s.z.re), toFloatExp(s.z.im)}, s.m, s.n, toFloatExp(s.error), s.lastSize};
}

}  // namespace

std::uint32_t deepPixelDepth(const DeepKernel& k, int i, int j, bool& fragile) {
    fragile = false;
    const FloatExp& s = k.frame.step;
    // dc's parts: the product rounded to 53 bits, the halving exact.
    const double columnTwice = 2.0 * i - (k.frame.width - 1.0);
    const double rowTwice = (k.frame.height - 1.0) - 2.0 * j;
    const Complex<FloatExp> dcExt{floatexp::normalized(columnTwice * s.m, s.e - 1),
                                  floatexp::normalized(rowTwice * s.m, s.e - 1)};
    const DeepReference& ref = k.reference;
    const std::uint32_t limit = k.frame.maxDepth;
    std::uint32_t depth = 0;
    if (k.arithmetic == DeepArithmetic::Double) {
        const Complex<double> dc{toDouble(dcExt.re), toDouble(dcExt.im)};
        PixelState<double> state;
        iterate<double, Leave::Never>(ref, k.doubleTable, dc, limit, state, depth, fragile);
        if (!fragile || ref.reLow == nullptr) return depth;
        // Again in double-doubles, step by step: what they are not sure of
        // is left fragile.
        fragile = false;
        PixelState<DoubleDouble> precise;
        const Complex<DoubleDouble> dcPrecise{{dc.re, 0.0}, {dc.im, 0.0}};
        iterate<DoubleDouble, Leave::Never>(ref, nullptr, dcPrecise, limit, precise, depth, fragile);
        return depth;
    }
    PixelState<FloatExp> state;
    if (k.arithmetic == DeepArithmetic::Extended) {
        iterate<FloatExp, Leave::Never>(ref, k.extendedTable, dcExt, limit, state, depth, fragile);
        return depth;
    }
    const Complex<double> dc{toDouble(dcExt.re), toDouble(dcExt.im)};
    for (;;) {
        if (iterate<FloatExp, Leave::WhenLarge>(ref, k.extendedTable, dcExt, limit, state, depth, fragile))
            return depth;
        PixelState<double> large = inDoubles(state);
        if (iterate<double, Leave::WhenSmall>(ref, k.doubleTable, dc, limit, large, depth, fragile)) return depth;
        state = inFloatExp(large);
    }
}

int deepRowDepths(const DeepKernel& kernel, int j, std::uint32_t* depths, std::uint8_t* fragile) {
    int count = 0;
    for (int i = 0; i < kernel.frame.width; ++i) {
        bool unsure = false;
        depths[i] = deepPixelDepth(kernel, i, j, unsure);
        fragile[i] = unsure ? 1 : 0;
        count += unsure ? 1 : 0;
    }
    return count;
}
