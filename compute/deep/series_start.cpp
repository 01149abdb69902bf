#include "compute/deep/series_start.h"

#include "compute/target_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Each series is taken no further than where its bound at the frame's edge
// reaches this share of its size for each iteration it replaces: what the
// steps' own bound would have grown by (2^-50 and 2^-100 a step), with room.
constexpr double kDoublesShare = 0x1p-49;
constexpr double kDoubleDoublesShare = 0x1p-94;
// The series goes on in doubles once its bound is this far past what the
// double-doubles' start allows: the share wavers (a close pass of the
// reference by 0 shrinks the series more than its bound), but not by this much.
constexpr double kPreciseShare = 0x1p-80;
// No pixel comes nearer to escaping than this while the series holds, so
// that none escapes, nor is near it, before the series' index.
constexpr double kEscapeRoom = 1.99;
// The most iterations the series takes, about a tenth of a second on one
// thread before the rows start: where the pixels follow the reference that
// long, the bilinear skips carry them further at a fraction of the cost.
constexpr std::int64_t kLongestSeries = std::int64_t{1} << 18;
// And the most work, a step's being about the square of its degrees in use
// (the seahorse valley at 1e-30 takes about 2^24 to its end): two tenths of
// a second, whatever the frame.
constexpr std::int64_t kMostWork = std::int64_t{1} << 25;
// Where a series may stop: the start of a bilinear entry, so that the
// pixels' skips go on from there.
constexpr std::int64_t kIndexAlign = 8;
// A degree whose coefficient and bound are below this share of the bound of
// degree 1 is moved there (|u|^k <= |u|): the work follows the degrees that count.
constexpr double kNegligible = 0x1p-30;

constexpr double kUnit = 0x1p-53;
// What a rounding among subnormals may lose whatever its terms, with room:
// near the Double arithmetic's smallest steps the low parts of the
// double-doubles and the smallest coefficients are subnormal.
constexpr double kUnderflow = 0x1p-1072;
// A bound on the rounding of one double-double operation, relative to its terms.
constexpr double kPreciseUnit = 0x1p-102;

// At least the complex size of a double-double complex number.
double sizeOf(const DoubleDouble& re, const DoubleDouble& im) {
    return (std::fabs(re.hi) + std::fabs(im.hi)) * (1.0 + 2 * kUnit);
}

template <class T>
struct ComplexOf {
    T re, im;
};

// The series' sums: of double-doubles, the sum of the leading parts exact
// and the rest added to its error (Dekker's), which keeps within a few
// roundings of 2^-106 of the sizes of the terms: what the bound takes.
inline double plus(double a, double b) { return a + b; }
inline DoubleDouble plus(const DoubleDouble& a, const DoubleDouble& b) {
    const DoubleDouble s = doubledouble::twoSum(a.hi, b.hi);
    return doubledouble::quickTwoSum(s.hi, s.lo + (a.lo + b.lo));
}
inline double minus(double a, double b) { return a - b; }
inline DoubleDouble minus(const DoubleDouble& a, const DoubleDouble& b) { return plus(a, -b); }

template <class T>
[[gnu::always_inline]] inline ComplexOf<T> times(const ComplexOf<T>& a, const ComplexOf<T>& b) {
    return {minus(a.re * b.re, a.im * b.im), plus(a.re * b.im, a.im * b.re)};
}

// A coefficient as the step computes with it: whole, or its leading double.
template <class T>
T taken(const DoubleDouble& x) {
    if constexpr (std::is_same_v<T, DoubleDouble>) {
        return x;
    } else {
        return x.hi;
    }
}
DoubleDouble kept(const DoubleDouble& x) { return x; }
DoubleDouble kept(double x) { return {x, 0.0}; }

// The work of one step: the sizes of the products of two series by degree,
// every degree above K counted at K + 1 (|u| <= 1): P P, P e and e e.
struct Products {
    std::vector<double> sizes, series, mixed, errors;
    explicit Products(std::size_t slots) : sizes(slots), series(slots), mixed(slots), errors(slots) {}
};

[[gnu::always_inline]] inline void productSizes(const SeriesTerms& s, std::size_t active, std::size_t tailAt,
                                                Products& p) {
    // Only the degrees a product of two active ones reaches, and the tail.
    const std::size_t top = tailAt - 1;
    const std::size_t reach = std::min(2 * active, top);
    for (std::vector<double>* v : {&p.sizes, &p.series, &p.mixed, &p.errors}) {
        std::fill(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(reach) + 1, 0.0);
        (*v)[tailAt] = 0.0;
    }
    for (std::size_t k = 1; k <= active; ++k) p.sizes[k] = sizeOf(s.re[k], s.im[k]);
    // Sums of the sizes and errors from degree j to the active top.
    double sizesFrom[kSeriesDegree + 2], errorsFrom[kSeriesDegree + 2];
    sizesFrom[active + 1] = errorsFrom[active + 1] = 0.0;
    for (std::size_t j = active; j >= 1; --j) {
        sizesFrom[j] = sizesFrom[j + 1] + p.sizes[j];
        errorsFrom[j] = errorsFrom[j + 1] + s.error[j];
    }
    const double tail = s.error[tailAt];
    double tailSeries = 0.0, tailMixed = 0.0, tailErrors = 0.0;
    for (std::size_t i = 1; i <= active; ++i) {
        const double si = p.sizes[i], ri = s.error[i];
        const std::size_t within = std::min(active, top - std::min(top, i));
        for (std::size_t j = 1; j <= within; ++j) {
            p.series[i + j] += si * p.sizes[j];
            p.mixed[i + j] += si * s.error[j];
            p.errors[i + j] += ri * s.error[j];
        }
        // Past degree K, and with the tail: counted at K + 1.
        tailSeries += si * sizesFrom[within + 1];
        tailMixed += si * (errorsFrom[within + 1] + tail);
        tailErrors += ri * (errorsFrom[within + 1] + tail);
    }
    tailErrors += tail * (errorsFrom[1] + tail);
    p.series[tailAt] = tailSeries;
    p.mixed[tailAt] = tailMixed;
    p.errors[tailAt] = tailErrors;
}

// The series one iteration on, from `now` at reference index n to `next`,
// in double-doubles (T = DoubleDouble) or in doubles (their leading parts,
// four times faster, where the bound has grown past what the double-doubles
// hold). Returns the highest degree with anything in it.
template <class T>
[[gnu::always_inline]] inline std::size_t step(const DeepReference& r, std::int64_t n, double radius,
                                               const SeriesTerms& now, std::size_t active, Products& p,
                                               SeriesTerms& next) {
    using Complex = ComplexOf<T>;
    constexpr bool precise = std::is_same_v<T, DoubleDouble>;
    // A rounding, and the reference's error (its value at P + 64 bits, as a
    // double-double or as a double), relative to their terms.
    constexpr double unit = precise ? kPreciseUnit : kUnit;
    constexpr double referenceUnit = precise ? kPreciseUnit : 2.0 * kUnit;
    // In doubles the coefficients' low parts are left out (at the first such
    // step, up to a unit of each), as the products take them.
    constexpr double droppedUnit = precise ? 0.0 : kUnit;
    const std::size_t top = now.re.size() - 1;
    const std::size_t tailAt = top + 1;
    const Complex z{taken<T>({r.re[n], r.reLow[n]}), taken<T>({r.im[n], r.imLow[n]})};
    const Complex twiceZ{twice(z.re), twice(z.im)};
    const double zSize = std::sqrt(r.re[n] * r.re[n] + r.im[n] * r.im[n]) * (1.0 + 4 * kUnit);
    const double twiceZSize = 2.0 * sizeOf(DoubleDouble{r.re[n], r.reLow[n]}, DoubleDouble{r.im[n], r.imLow[n]});
    productSizes(now, active, tailAt, p);
    const std::size_t reach = std::min(top, 2 * active);
    for (std::size_t k = 1; k <= reach; ++k) {
        const auto coefficient = [&](std::size_t i) { return Complex{taken<T>(now.re[i]), taken<T>(now.im[i])}; };
        Complex c{};
        if (k <= active) c = times(twiceZ, coefficient(k));
        Complex square{};
        for (std::size_t i = std::max<std::size_t>(1, k > active ? k - active : 1); 2 * i < k; ++i) {
            const Complex t = times(coefficient(i), coefficient(k - i));
            square = {plus(square.re, t.re), plus(square.im, t.im)};
        }
        square = {twice(square.re), twice(square.im)};
        if (k % 2 == 0 && k / 2 <= active) {
            const Complex t = times(coefficient(k / 2), coefficient(k / 2));
            square = {plus(square.re, t.re), plus(square.im, t.im)};
        }
        c = {plus(c.re, square.re), plus(c.im, square.im)};
        if (k == 1) c.re = plus(c.re, T{radius});
        next.re[k] = kept(c.re);
        next.im[k] = kept(c.im);
        // z_exact = P + e: the step takes 2 Z e + 2 P e + e^2 of the error,
        // the roundings of 2 Z b_k, of the sum of k / 2 products and of adding
        // the parts, and 2 (Z_n - the value taken) (b_k + e_k).
        const double rounding =
            unit * (2.0 * twiceZSize * p.sizes[k] + (static_cast<double>(k / 2) + 3.0) * p.series[k] +
                    2.0 * sizeOf(next.re[k], next.im[k]));
        const double dropped = droppedUnit * (twiceZSize * p.sizes[k] + 2.0 * p.series[k]);
        next.error[k] = 2.0 * zSize * now.error[k] + 2.0 * p.mixed[k] + p.errors[k] + rounding + dropped +
                        referenceUnit * zSize * (p.sizes[k] + now.error[k]) +
                        kUnderflow * (static_cast<double>(k) + 8.0);
    }
    // What is left in `next` from its last step above this one's degrees.
    for (std::size_t k = reach + 1; k <= next.degree; ++k) {
        next.re[k] = next.im[k] = DoubleDouble{};
        next.error[k] = 0.0;
    }
    next.error[tailAt] = 2.0 * zSize * now.error[tailAt] * (1.0 + kUnit) + p.series[tailAt] + 2.0 * p.mixed[tailAt] +
                         p.errors[tailAt] + referenceUnit * zSize * now.error[tailAt];
    // The bounds' own roundings.
    for (std::size_t k = 1; k <= reach; ++k) next.error[k] *= 1.0 + 0x1p-40;
    next.error[tailAt] *= 1.0 + 0x1p-40;
    // The degrees that no longer count go to degree 1.
    std::size_t highest = 1;
    for (std::size_t k = 2; k <= reach; ++k) {
        const double weight = sizeOf(next.re[k], next.im[k]) + next.error[k];
        if (weight == 0.0) continue;
        if (weight <= kNegligible * next.error[1]) {
            next.error[1] += weight * (1.0 + 0x1p-40);
            next.re[k] = next.im[k] = DoubleDouble{};
            next.error[k] = 0.0;
            continue;
        }
        highest = k;
    }
    next.degree = highest;
    return highest;
}

// The series, inlined whole into each of the two functions below.
[[gnu::always_inline]] inline SeriesStart computeSeries(const DeepReference& r, const DeepFrame& frame,
                                                        const FloatExp& dcMax) {
    SeriesStart start;
    if (r.re == nullptr || r.reLow == nullptr || !doubleArithmeticHolds(frame) || dcMax.m == 0.0 || r.last < 2)
        return start;
    const auto top = static_cast<std::size_t>(kSeriesDegree);
    const std::size_t tailAt = top + 1;
    // dcMax < 2^(e + 1): a power of two, within the doubles as the step is.
    start.radius = std::ldexp(1.0, static_cast<int>(dcMax.e) + 1);
    SeriesTerms now{0, 1, std::vector<DoubleDouble>(top + 1), std::vector<DoubleDouble>(top + 1),
                    std::vector<double>(tailAt + 1, 0.0)};
    SeriesTerms next = now;
    Products products(tailAt + 1);
    std::size_t active = 1;
    bool precise = true;  // until the bound passes what the double-doubles hold
    const std::int64_t limit = std::min({r.last - 1, std::int64_t{frame.maxDepth} - 1, kLongestSeries});
    std::int64_t work = 0;
    for (std::int64_t n = 0; n < limit && work < kMostWork; ++n) {
        work += static_cast<std::int64_t>((active + 1) * (active + 1));
        active = precise ? step<DoubleDouble>(r, n, start.radius, now, active, products, next)
                         : step<double>(r, n, start.radius, now, active, products, next);
        std::swap(now, next);
        const std::int64_t index = n + 1;
        double size = 0.0, error = now.error[tailAt];
        for (std::size_t k = 1; k <= active; ++k) {
            size += sizeOf(now.re[k], now.im[k]);
            error += now.error[k];
        }
        const double wr = r.re[index], wi = r.im[index];
        const double referenceSize = std::sqrt(wr * wr + wi * wi) * (1.0 + 4 * kUnit);
        if (!(referenceSize + size + error < kEscapeRoom)) break;
        const double replaced = static_cast<double>(index) * size;
        if (!(error <= kDoublesShare * replaced)) break;
        precise = precise && error <= kPreciseShare * replaced;
        if ((index - 1) % kIndexAlign != 0) continue;
        now.index = index;
        start.doubles = now;
        if (precise && error <= kDoubleDoublesShare * replaced) start.doubleDoubles = now;
    }
    return start;
}

// With the CPU's fused multiply-add where it has one: the double-doubles'
// products take their error from it, which is otherwise a call into the C
// library (the same values either way: a fused multiply-add rounds once).
#if VORNAX_HAVE_X86_VECTORS
__attribute__((target("fma"))) SeriesStart seriesWithFusedProducts(const DeepReference& r, const DeepFrame& frame,
                                                                   const FloatExp& dcMax) {
    return computeSeries(r, frame, dcMax);
}
#endif

SeriesStart seriesWithCalls(const DeepReference& r, const DeepFrame& frame, const FloatExp& dcMax) {
    return computeSeries(r, frame, dcMax);
}

}  // namespace

SeriesStart seriesStart(const DeepReference& r, const DeepFrame& frame, const FloatExp& dcMax) {
#if VORNAX_HAVE_X86_VECTORS
    if (__builtin_cpu_supports("fma")) return seriesWithFusedProducts(r, frame, dcMax);
#endif
    return seriesWithCalls(r, frame, dcMax);
}

namespace {

// The bound at a pixel: what the series leaves out, and the rounding of each
// term b_k u^k in evaluating it, `unitsPerDegree` for each of its k steps
// and `units` for taking the coefficient as it is used.
double pixelBound(const SeriesTerms& s, double uSize, double unitsPerDegree, double units) {
    const std::size_t top = s.degree;
    double power = 1.0, bound = 0.0;
    for (std::size_t k = 1; k <= top; ++k) {
        power *= uSize;
        const double size = sizeOf(s.re[k], s.im[k]);
        bound += (s.error[k] + (unitsPerDegree * static_cast<double>(k) + units) * size) * power;
    }
    // The degrees above K, at |u|^(degree + 1) >= |u|^(K + 1).
    bound += s.error[s.re.size()] * power * uSize;
    // And the subnormals' absolute roundings, a few a degree.
    return bound * (1.0 + 0x1p-40) + kUnderflow * 4.0 * static_cast<double>(top + 1);
}

double uSizeOf(double ur, double ui) { return std::min(1.0, std::sqrt(ur * ur + ui * ui) * (1.0 + 4 * kUnit)); }

}  // namespace

SeriesValue seriesValue(const SeriesStart& series, double dcRe, double dcIm) {
    const SeriesTerms& s = series.doubles;
    const double ur = dcRe / series.radius, ui = dcIm / series.radius;  // exact: a power of two
    const std::size_t top = s.degree;
    double zr = s.re[top].hi, zi = s.im[top].hi;
    for (std::size_t k = top - 1; k >= 1; --k) {
        const double re = zr * ur - zi * ui + s.re[k].hi;
        const double im = zr * ui + zi * ur + s.im[k].hi;
        zr = re;
        zi = im;
    }
    const double re = zr * ur - zi * ui;
    const double im = zr * ui + zi * ur;
    // A few roundings a degree, and the coefficients' low parts left out.
    return {re, im, pixelBound(s, uSizeOf(ur, ui), 8.0 * kUnit, 2.0 * kUnit)};
}

PreciseSeriesValue preciseSeriesValue(const SeriesStart& series, double dcRe, double dcIm) {
    const SeriesTerms& s = series.doubleDoubles;
    const double ur = dcRe / series.radius, ui = dcIm / series.radius;
    const DoubleDouble u{ur, 0.0}, v{ui, 0.0};
    const std::size_t top = s.degree;
    DoubleDouble zr = s.re[top], zi = s.im[top];
    for (std::size_t k = top - 1; k >= 1; --k) {
        const DoubleDouble re = (zr * u - zi * v) + s.re[k];
        const DoubleDouble im = (zr * v + zi * u) + s.im[k];
        zr = re;
        zi = im;
    }
    return {zr * u - zi * v, zr * v + zi * u, pixelBound(s, uSizeOf(ur, ui), 4.0 * kPreciseUnit, 0.0)};
}
