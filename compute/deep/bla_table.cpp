#include "compute/deep/bla_table.h"

#include <type_traits>

namespace {

using Entry = BlaEntry<FloatExp>;

// The share of |2 Z z| that the neglected z^2 may reach: below the rounding
// of the iteration it replaces, and within the pixels' bound of 2^-50 a
// step for the roundings. (Larger shares were measured slower: the pixels'
// bounds grow with them, and more of them must be computed again.)
const FloatExp kTolerance{1.0, -54};
// What an iteration's true derivative 2 (Z + z) may exceed |2 Z| by within
// the radius, and the rounding of the sizes: the bound's growth a step.
const FloatExp kGrowth{1.0 + 0x1p-52, 0};
const FloatExp kRoundedUp{1.0 + 0x1p-50, 0};
// A pixel within the radius of an entry passing index m is as close to Z_m
// as the rounding: where |Z_m|^2 comes this near to 4 no entry passes.
constexpr double kEscapeGuard = 3.999;

FloatExp magnitude(const FloatExp& re, const FloatExp& im) { return squareRoot(re * re + im * im); }

bool nearEscape(const DeepReference& r, std::int64_t m) {
    const double x = r.re != nullptr ? r.re[m] : toDouble(r.reExt[m]);
    const double y = r.im != nullptr ? r.im[m] : toDouble(r.imExt[m]);
    return x * x + y * y >= kEscapeGuard;
}

Entry singleStep(const DeepReference& r, std::int64_t m) {
    const FloatExp zr = r.reExt != nullptr ? r.reExt[m] : toFloatExp(r.re[m]);
    const FloatExp zi = r.imExt != nullptr ? r.imExt[m] : toFloatExp(r.im[m]);
    const FloatExp size = magnitude(zr, zi);
    return {twice(zr),       twice(zi), FloatExp{1.0, 0}, FloatExp{}, size * kTolerance, twice(size) * kGrowth,
            FloatExp{1.0, 0}};
}

// x over its span, then y: the entry of both; `middle` is the index between them.
Entry merged(const Entry& x, const Entry& y, bool middleNearEscape, const FloatExp& dcMax) {
    Entry e;
    e.aRe = y.aRe * x.aRe - y.aIm * x.aIm;
    e.aIm = y.aRe * x.aIm + y.aIm * x.aRe;
    e.bRe = (y.aRe * x.bRe - y.aIm * x.bIm) + y.bRe;
    e.bIm = (y.aRe * x.bIm + y.aIm * x.bRe) + y.bIm;
    // Bounds, not the sizes of A and B: the error of a pixel's difference
    // after the first i iterations of an entry grows by the size of the
    // rest's A, and that of the dc terms it took by the sizes of all of B's
    // terms, whatever cancels between them in B itself.
    e.aSize = x.aSize * y.aSize * kRoundedUp;
    e.bSize = (y.aSize * x.bSize + y.bSize) * kRoundedUp;
    if (middleNearEscape) return e;
    // |z| after x is at most |A_x| |z| + |B_x| |dc|: below y's radius.
    const FloatExp room = y.radius - magnitude(x.bRe, x.bIm) * dcMax;
    if (room.m <= 0.0) return e;
    const FloatExp ax = magnitude(x.aRe, x.aIm);
    e.radius = ax.m == 0.0 ? x.radius : smaller(x.radius, room / ax);
    return e;
}

bool fitsDouble(const FloatExp& a) { return a.m == 0.0 || (a.e < 1000 && a.e > -1000); }

BlaEntry<double> asDoubles(const Entry& e) {
    if (!fitsDouble(e.aRe) || !fitsDouble(e.aIm) || !fitsDouble(e.bRe) || !fitsDouble(e.bIm) || !fitsDouble(e.radius) ||
        !fitsDouble(e.aSize) || !fitsDouble(e.bSize))
        return {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    return {toDouble(e.aRe),    toDouble(e.aIm),   toDouble(e.bRe),  toDouble(e.bIm),
            toDouble(e.radius), toDouble(e.aSize), toDouble(e.bSize)};
}

}  // namespace

FloatExp frameDcMax(const DeepFrame& frame) {
    const FloatExp halfWidth = floatexp::normalized(static_cast<double>(frame.width - 1), -1) * frame.step;
    const FloatExp halfHeight = floatexp::normalized(static_cast<double>(frame.height - 1), -1) * frame.step;
    // Rounded up a little: a bound, not a value.
    return (magnitude(halfWidth, halfHeight) + magnitude(frame.offsetRe, frame.offsetIm)) * FloatExp{1.0000001, 0};
}

// The entry of level k at m, merged from single steps.
Entry spanEntry(const DeepReference& r, std::int64_t m, int k, const FloatExp& dcMax) {
    if (k == 0) return singleStep(r, m);
    const std::int64_t half = std::int64_t{1} << (k - 1);
    return merged(spanEntry(r, m, k - 1, dcMax), spanEntry(r, m + half, k - 1, dcMax), nearEscape(r, m + half), dcMax);
}

template <class T>
BlaTable<T> buildBlaTable(const DeepReference& r, const FloatExp& dcMax) {
    BlaTable<FloatExp> table;
    auto& levels = table.storage();
    const std::int64_t steps = r.last - 1;  // single iterations from m = 1 to m = last - 1
    for (std::int64_t k = kFirstBlaLevel, span = std::int64_t{1} << k; steps / span > 0; span *= 2, ++k) {
        const std::int64_t count = steps / span;
        std::vector<Entry> level(static_cast<std::size_t>(count));
        for (std::int64_t j = 0; j < count; ++j) {
            const std::int64_t m = 1 + j * span;
            const auto at = static_cast<std::size_t>(j);
            if (k == kFirstBlaLevel) {
                level[at] = spanEntry(r, m, static_cast<int>(k), dcMax);
            } else {
                const std::vector<Entry>& below = levels.back();
                level[at] = merged(below[2 * at], below[2 * at + 1], nearEscape(r, m + span / 2), dcMax);
            }
        }
        levels.push_back(std::move(level));
    }
    if constexpr (std::is_same_v<T, double>) {
        return inDoubles(table);
    } else {
        return table;
    }
}

BlaTable<double> inDoubles(const BlaTable<FloatExp>& table) {
    BlaTable<double> doubles;
    auto& source = const_cast<BlaTable<FloatExp>&>(table).storage();
    for (const std::vector<Entry>& level : source) {
        std::vector<BlaEntry<double>> stored(level.size());
        for (std::size_t j = 0; j < level.size(); ++j) stored[j] = asDoubles(level[j]);
        doubles.storage().push_back(std::move(stored));
    }
    return doubles;
}

template BlaTable<double> buildBlaTable<double>(const DeepReference&, const FloatExp&);
template BlaTable<FloatExp> buildBlaTable<FloatExp>(const DeepReference&, const FloatExp&);
