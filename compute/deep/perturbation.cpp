#include "compute/deep/perturbation.h"

// GCC 12's AVX-512 intrinsics start some results from a self-initialised
// "undefined" vector, which its own flow analysis then reports (as in the
// fast engine's AVX-512 kernels).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "compute/target_arithmetic.h"

#if VORNAX_HAVE_X86_VECTORS
#include <immintrin.h>
#endif

#include <bit>
#include <cmath>
#include <type_traits>
#include <vector>

#include "compute/deep/double_double_pixels.h"
#include "compute/fast_kernels.h"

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
double magnitudeOf(double x) { return std::fabs(x); }
FloatExp magnitudeOf(const FloatExp& x) { return abs(x); }

template <class T>
T referenceRe(const DeepReference& r, std::int64_t m) {
    if constexpr (std::is_same_v<T, double>) {
        return r.re[m];
    } else {
        return r.reExt[m];
    }
}
template <class T>
T referenceIm(const DeepReference& r, std::int64_t m) {
    if constexpr (std::is_same_v<T, double>) {
        return r.im[m];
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

// Never: to the end. WhenLarge, WhenSmall: while the difference is below
// (above) the doubles' threshold. WhenNoSkip: while skips hold; it leaves at
// the first index of the first level where the entry is not valid (or
// there is none), and from there the pixel only steps. WhenSkipHolds: only
// steps, and leaves where an entry of kRetryBlaLevel holds again (a pixel
// that met an entry of radius 0 near the reference's escape can skip past it).
enum class Leave { Never, WhenLarge, WhenSmall, WhenNoSkip, WhenSkipHolds };

// The level a stepping pixel tests again, at each of its entries (measured:
// 7 did best at 1e-30, 6 and 8 close behind): a test
// every step would cost the vector lanes more than the skips save.
constexpr int kRetryBlaLevel = 7;
constexpr std::int64_t kRetrySpan = std::int64_t{1} << kRetryBlaLevel;

// Whether the skips are tested again in this table: only where the reference
// is long (measured: at 3e-14 with depths to 8191 the tests cost the lanes
// more than they saved; at 1e-30 with 100000 they saved a quarter).
constexpr std::int64_t kRetryLeastEntries = 256;
bool retriesPay(const BlaTable<double>* table) {
    return table != nullptr && table->lastLevel() >= kRetryBlaLevel &&
           table->entries(kRetryBlaLevel) >= kRetryLeastEntries;
}

// The table a stepping pixel tests its skips again in, or none. Not where
// the series starts the pixels: they begin past the close passes by 0 that
// the tests are for (measured: without them the time of cores was 0.88 at
// 1e-30 and 0.87 at 1e-24, the same at 1e-28).
const BlaTable<double>* retryTable(const DeepKernel& k) { return k.series == nullptr ? k.doubleTable : nullptr; }

// True when the pixel at m with difference z and `room` iterations left can
// take the entry of kRetryBlaLevel at m (and so, the radii shrinking with the
// level, at least the entry of the first level).
bool retrySkipHolds(const BlaTable<double>* table, std::int64_t m, const Complex<double>& z, std::uint32_t room) {
    if (!retriesPay(table)) return false;
    if (m <= 0 || ((m - 1) & (kRetrySpan - 1)) != 0 || kRetrySpan > room) return false;
    const std::int64_t index = (m - 1) >> kRetryBlaLevel;
    if (index >= table->entries(kRetryBlaLevel)) return false;
    return std::fabs(z.re) + std::fabs(z.im) < table->level(kRetryBlaLevel)[index].radius;
}

// A bound on a few roundings of the arithmetic (2^-53 each), with room.
template <class T>
constexpr double kRounding = 0x1p-50;
// A decision (escaped or not) is sure when |w| is this many bounds of its
// error away from 2.
constexpr double kMarginBounds = 4.0;

template <class T>
T fromDouble(double x) {
    if constexpr (std::is_same_v<T, double>) {
        return x;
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
        } else if constexpr (leave == Leave::WhenNoSkip) {
            if (table == nullptr) break;
            constexpr std::int64_t kFirstSpan = std::int64_t{1} << kFirstBlaLevel;
            if (m > 0 && ((m - 1) & (kFirstSpan - 1)) == 0 && kFirstSpan <= maxDepth - n) {
                const std::int64_t index = (m - 1) >> kFirstBlaLevel;
                if (table->lastLevel() < kFirstBlaLevel || index >= table->entries(kFirstBlaLevel) ||
                    !magnitudeLess(sizeOf(z), table->level(kFirstBlaLevel)[index].radius))
                    break;
            }
        } else if constexpr (leave == Leave::WhenSkipHolds) {
            static_assert(std::is_same_v<T, double>);
            if (retrySkipHolds(table, m, z, maxDepth - n)) break;
        }
        std::int64_t span = 0;
        const BlaEntry<T>* skip = leave != Leave::WhenSkipHolds && table != nullptr && m > 0
                                      ? findSkip(*table, m, z, maxDepth - n, span)
                                      : nullptr;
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

// Where a pixel of the Double arithmetic begins: at the series' index with
// its value there, or at the reference's start.
PixelState<double> firstState(const DeepKernel& k, const Complex<double>& dc) {
    if (k.series == nullptr || k.series->doubles.index == 0) return {};
    const SeriesValue v = seriesValue(*k.series, dc.re, dc.im);
    const std::int64_t m = k.series->doubles.index;
    const double wr = k.reference.re[m] + v.re;
    const double wi = k.reference.im[m] + v.im;
    return {{v.re, v.im}, m, static_cast<std::uint32_t>(m), v.error, std::sqrt(wr * wr + wi * wi)};
}

PixelState<double> inDoubles(const PixelState<FloatExp>& s) {
    return {{toDouble(s.z.re), toDouble(s.z.im)}, s.m, s.n, toDouble(s.error), s.lastSize};
}
PixelState<FloatExp> inFloatExp(const PixelState<double>& s) {
    return {{toFloatExp(s.z.re), toFloatExp(s.z.im)}, s.m, s.n, toFloatExp(s.error), s.lastSize};
}

Complex<FloatExp> extendedDc(const DeepKernel& k, int i, int j) {
    const FloatExp& s = k.frame.step;
    // dc's parts: the product rounded to 53 bits, the halving exact.
    const double columnTwice = 2.0 * i - (k.frame.width - 1.0);
    const double rowTwice = (k.frame.height - 1.0) - 2.0 * j;
    const Complex<FloatExp> dc{floatexp::normalized(columnTwice * s.m, s.e - 1),
                               floatexp::normalized(rowTwice * s.m, s.e - 1)};
    if (k.frame.offsetRe.m == 0.0 && k.frame.offsetIm.m == 0.0) return dc;
    return {dc.re + k.frame.offsetRe, dc.im + k.frame.offsetIm};
}

Complex<double> doubleDc(const DeepKernel& k, int i, int j) {
    const Complex<FloatExp> dc = extendedDc(k, i, j);
    return {toDouble(dc.re), toDouble(dc.im)};
}

// A pixel the doubles are not sure of, again in double-doubles: what they
// are not sure of either is left fragile.
std::uint32_t preciseDepth(const DeepKernel& k, const Complex<double>& dc, bool& fragile) {
    fragile = true;
    if (k.reference.reLow == nullptr) return 0;
    return doubleDoubleDepth(k.reference, k.series, k.frame.maxDepth, dc.re, dc.im, fragile);
}

// The Double arithmetic's steps in vector lanes: each lane a pixel that has
// left its skips, iterated exactly as iterate<double, Leave::WhenSkipHolds> steps it
// (the same operations in the same order, each rounded alike in a lane), so
// that the depths never depend on the vector width. A lane that finishes
// takes the next pixel of the row, which first runs its skips alone.
struct RowLanes {
    const DeepKernel* kernel;
    int row;
    std::uint32_t* depths;
    std::uint8_t* fragile;
    int next = 0;  // the next pixel of the row
};

// Runs the pixel's skips; true when it finished there (its result stored),
// false with `s` where its steps begin.
bool startPixel(RowLanes& r, int i, Complex<double>& dc, PixelState<double>& s) {
    const DeepKernel& k = *r.kernel;
    dc = doubleDc(k, i, r.row);
    s = firstState(k, dc);
    std::uint32_t depth = 0;
    bool unsure = false;
    if (!iterate<double, Leave::WhenNoSkip>(k.reference, k.doubleTable, dc, k.frame.maxDepth, s, depth, unsure))
        return false;
    r.depths[i] = depth;
    r.fragile[i] = unsure ? 1 : 0;
    return true;
}

// The lanes' state between vector runs, a lane at a time.
struct LaneState {
    static constexpr int kLanes = 16;
    alignas(64) double zr[kLanes], zi[kLanes], dcr[kLanes], dci[kLanes], dcSize[kLanes], error[kLanes],
        lastSize[kLanes];
    alignas(64) long long m[kLanes], n[kLanes];
    int pixel[kLanes];
    unsigned working = 0;  // a bit for each lane that holds a pixel
    int active = 0;

    // Lane `lane`'s pixel skips again, alone: false when it goes on stepping
    // in its lane, true when it finished there (its result stored).
    bool resume(RowLanes& r, int lane) {
        const DeepKernel& k = *r.kernel;
        PixelState<double> s{
            {zr[lane], zi[lane]}, m[lane], static_cast<std::uint32_t>(n[lane]), error[lane], lastSize[lane]};
        std::uint32_t depth = 0;
        bool unsure = false;
        const Complex<double> dc{dcr[lane], dci[lane]};
        if (iterate<double, Leave::WhenNoSkip>(k.reference, k.doubleTable, dc, k.frame.maxDepth, s, depth, unsure)) {
            r.depths[pixel[lane]] = depth;
            r.fragile[pixel[lane]] = unsure ? 1 : 0;
            return true;
        }
        zr[lane] = s.z.re;
        zi[lane] = s.z.im;
        error[lane] = s.error;
        lastSize[lane] = s.lastSize;
        m[lane] = s.m;
        n[lane] = s.n;
        return false;
    }

    // Lane `lane` takes the next pixel that is still going after its skips,
    // or idles at the reference, where it can do no harm.
    void fill(RowLanes& r, int lane) {
        while (r.next < r.kernel->frame.width) {
            const int i = r.next++;
            Complex<double> dc;
            PixelState<double> s;
            if (startPixel(r, i, dc, s)) continue;
            pixel[lane] = i;
            zr[lane] = s.z.re;
            zi[lane] = s.z.im;
            dcr[lane] = dc.re;
            dci[lane] = dc.im;
            dcSize[lane] = std::fabs(dc.re) + std::fabs(dc.im);
            error[lane] = s.error;
            lastSize[lane] = s.lastSize;
            m[lane] = s.m;
            n[lane] = s.n;
            working |= 1u << lane;
            ++active;
            return;
        }
        pixel[lane] = -1;
        working &= ~(1u << lane);
        zr[lane] = zi[lane] = dcr[lane] = dci[lane] = dcSize[lane] = error[lane] = lastSize[lane] = 0.0;
        m[lane] = 0;
        n[lane] = 0;
    }
};

#if VORNAX_HAVE_X86_VECTORS
#define VORNAX_DEEP_AVX512 __attribute__((target("avx512f,avx512dq")))

VORNAX_DEEP_AVX512 inline __m512d absolute(__m512d x) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(0x7fffffffffffffffLL)));
}

// Eight pixels of a group, between its loads and stores.
struct StepGroup {
    __m512d zr, zi, dcr, dci, dcSize, error, lastSize;
    // Z_m and Z_{m+1}: the step needs the one, its landing the other, and the
    // gather of the value after is started a step ahead, off the lanes' chain.
    __m512d refRe, refIm, nextRe, nextIm;
    __m512i m, n;
    __mmask8 working, unsure, escaped, retry;
};

struct StepConstants {
    const double* zRe;
    const double* zIm;
    __m512i last, limit, one;
    __m512d two, four, rounding, margin, startRe, startIm, secondRe, secondIm;
    // The radii of kRetryBlaLevel's entries, a BlaEntry apart; none when
    // retryEntries is 0.
    const double* retryRadius;
    __m512i retryEntries, retryAlign, retrySpan, entryDoubles;
};

VORNAX_DEEP_AVX512 inline StepGroup loadGroup(const LaneState& state, int at, const StepConstants& c) {
    StepGroup g;
    g.zr = _mm512_load_pd(state.zr + at);
    g.zi = _mm512_load_pd(state.zi + at);
    g.dcr = _mm512_load_pd(state.dcr + at);
    g.dci = _mm512_load_pd(state.dci + at);
    g.dcSize = _mm512_load_pd(state.dcSize + at);
    g.error = _mm512_load_pd(state.error + at);
    g.lastSize = _mm512_load_pd(state.lastSize + at);
    g.m = _mm512_load_si512(state.m + at);
    g.n = _mm512_load_si512(state.n + at);
    g.working = static_cast<__mmask8>(state.working >> at);
    g.unsure = g.escaped = g.retry = 0;
    // Z_m and Z_{m + 1} (a stored lane is never at the reference's last value).
    g.refRe = _mm512_i64gather_pd(g.m, c.zRe, 8);
    g.refIm = _mm512_i64gather_pd(g.m, c.zIm, 8);
    const __m512i next = _mm512_min_epi64(_mm512_add_epi64(g.m, c.one), c.last);
    g.nextRe = _mm512_i64gather_pd(next, c.zRe, 8);
    g.nextIm = _mm512_i64gather_pd(next, c.zIm, 8);
    return g;
}

VORNAX_DEEP_AVX512 inline void storeGroup(const StepGroup& g, LaneState& state, int at) {
    _mm512_store_pd(state.zr + at, g.zr);
    _mm512_store_pd(state.zi + at, g.zi);
    _mm512_store_pd(state.error + at, g.error);
    _mm512_store_pd(state.lastSize + at, g.lastSize);
    _mm512_store_si512(state.m + at, g.m);
    _mm512_store_si512(state.n + at, g.n);
}

// One step of eight pixels, each as iterate<double, Leave::WhenSkipHolds>
// steps it: the same operations in the same order, each rounded alike in its
// lane. The lanes that finished, or (in `retry`) that can skip again.
// Inlined by force: a call each step (which GCC chose with the test of
// the skips) cost about a fifth of the steps' time.
template <bool retries>
VORNAX_DEEP_AVX512 __attribute__((always_inline)) inline __mmask8 stepGroup(StepGroup& g, const StepConstants& c) {
    const __m512d ar = _mm512_add_pd(_mm512_mul_pd(g.refRe, c.two), g.zr);
    const __m512d ai = _mm512_add_pd(_mm512_mul_pd(g.refIm, c.two), g.zi);
    const __m512d re = _mm512_add_pd(_mm512_sub_pd(_mm512_mul_pd(ar, g.zr), _mm512_mul_pd(ai, g.zi)), g.dcr);
    const __m512d im = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(ar, g.zi), _mm512_mul_pd(ai, g.zr)), g.dci);
    const __m512d terms = _mm512_add_pd(
        _mm512_mul_pd(_mm512_add_pd(absolute(ar), absolute(ai)), _mm512_add_pd(absolute(g.zr), absolute(g.zi))),
        g.dcSize);
    __m512d error =
        _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(g.lastSize, c.two), g.error), _mm512_mul_pd(c.rounding, terms));
    const __m512d zr = re, zi = im;
    const __m512i m = _mm512_add_epi64(g.m, c.one);
    // Z_{m + 1} after this step's landing, for the next; the index held at the last value.
    const __m512i ahead = _mm512_min_epi64(_mm512_add_epi64(m, c.one), c.last);
    const __m512d aheadRe = _mm512_i64gather_pd(ahead, c.zRe, 8);
    const __m512d aheadIm = _mm512_i64gather_pd(ahead, c.zIm, 8);
    g.n = _mm512_add_epi64(g.n, c.one);
    const __m512d refRe = g.nextRe;
    const __m512d refIm = g.nextIm;
    const __m512d wr = _mm512_add_pd(refRe, zr);
    const __m512d wi = _mm512_add_pd(refIm, zi);
    const __m512d norm = _mm512_add_pd(_mm512_mul_pd(wr, wr), _mm512_mul_pd(wi, wi));
    g.lastSize = _mm512_sqrt_pd(norm);
    const __m512d refSize = _mm512_add_pd(absolute(refRe), absolute(refIm));
    const __m512d wError = _mm512_add_pd(error, _mm512_mul_pd(c.rounding, _mm512_add_pd(refSize, g.lastSize)));
    g.unsure =
        _mm512_cmp_pd_mask(absolute(_mm512_sub_pd(g.lastSize, c.two)), _mm512_mul_pd(wError, c.margin), _CMP_LE_OQ);
    g.escaped = _mm512_cmp_pd_mask(norm, c.four, _CMP_GE_OQ);
    const __m512d wLargest = _mm512_max_pd(absolute(wr), absolute(wi));
    const __m512d zLargest = _mm512_max_pd(absolute(zr), absolute(zi));
    const __mmask8 rebase = _mm512_cmpeq_epi64_mask(m, c.last) | _mm512_cmp_pd_mask(wLargest, zLargest, _CMP_LT_OQ);
    // Rebases are rare (a few in a pixel's thousands of steps): the blends
    // only where a lane takes one.
    if (__builtin_expect(rebase != 0, 0)) {
        const __m512d rebaseError = _mm512_add_pd(
            error, _mm512_mul_pd(c.rounding, _mm512_add_pd(refSize, _mm512_add_pd(absolute(wr), absolute(wi)))));
        g.error = _mm512_mask_blend_pd(rebase, error, rebaseError);
        g.zr = _mm512_mask_blend_pd(rebase, zr, wr);
        g.zi = _mm512_mask_blend_pd(rebase, zi, wi);
        g.m = _mm512_mask_blend_epi64(rebase, m, _mm512_setzero_si512());
        g.refRe = _mm512_mask_blend_pd(rebase, refRe, c.startRe);
        g.refIm = _mm512_mask_blend_pd(rebase, refIm, c.startIm);
        g.nextRe = _mm512_mask_blend_pd(rebase, aheadRe, c.secondRe);
        g.nextIm = _mm512_mask_blend_pd(rebase, aheadIm, c.secondIm);
    } else {
        g.error = error;
        g.zr = zr;
        g.zi = zi;
        g.m = m;
        g.refRe = refRe;
        g.refIm = refIm;
        g.nextRe = aheadRe;
        g.nextIm = aheadIm;
    }
    const __mmask8 finished = (g.unsure | g.escaped | _mm512_cmpge_epi64_mask(g.n, c.limit)) & g.working;
    if constexpr (!retries) return finished;
    // As retrySkipHolds decides, at the next step's start.
    const __m512i before = _mm512_sub_epi64(g.m, c.one);
    const __mmask8 aligned = _mm512_testn_epi64_mask(before, c.retryAlign) &
                             _mm512_cmpgt_epi64_mask(g.m, _mm512_setzero_si512()) & g.working & ~finished;
    if (aligned != 0) {
        const __m512i index = _mm512_srli_epi64(before, kRetryBlaLevel);
        const __mmask8 candidates = aligned & _mm512_cmplt_epi64_mask(index, c.retryEntries) &
                                    _mm512_cmple_epi64_mask(_mm512_add_epi64(g.n, c.retrySpan), c.limit);
        if (candidates != 0) {
            const __m512d radius = _mm512_mask_i64gather_pd(
                _mm512_setzero_pd(), candidates, _mm512_mullo_epi64(index, c.entryDoubles), c.retryRadius, 8);
            const __m512d size = _mm512_add_pd(absolute(g.zr), absolute(g.zi));
            g.retry = _mm512_mask_cmp_pd_mask(candidates, size, radius, _CMP_LT_OQ);
        }
    }
    return finished | g.retry;
}

// Sixteen pixels at once in two groups of eight, whose steps the CPU
// overlaps: each step waits for the one before in its lane.
VORNAX_DEEP_AVX512 void runLanes8(RowLanes& r) {
    const DeepKernel& k = *r.kernel;
    StepConstants c;
    c.zRe = k.reference.re;
    c.zIm = k.reference.im;
    c.last = _mm512_set1_epi64(k.reference.last);
    c.limit = _mm512_set1_epi64(static_cast<long long>(k.frame.maxDepth));
    c.one = _mm512_set1_epi64(1);
    c.two = _mm512_set1_pd(2.0);
    c.four = _mm512_set1_pd(4.0);
    c.rounding = _mm512_set1_pd(kRounding<double>);
    c.margin = _mm512_set1_pd(kMarginBounds);
    c.startRe = _mm512_set1_pd(c.zRe[0]);
    c.startIm = _mm512_set1_pd(c.zIm[0]);
    c.secondRe = _mm512_set1_pd(c.zRe[1]);
    c.secondIm = _mm512_set1_pd(c.zIm[1]);
    const BlaTable<double>* table = k.doubleTable;
    const bool retries = retriesPay(retryTable(k));
    c.retryRadius = retries ? &table->level(kRetryBlaLevel)[0].radius : nullptr;
    c.retryEntries = _mm512_set1_epi64(retries ? table->entries(kRetryBlaLevel) : 0);
    c.retryAlign = _mm512_set1_epi64(kRetrySpan - 1);
    c.retrySpan = _mm512_set1_epi64(kRetrySpan);
    static_assert(sizeof(BlaEntry<double>) % sizeof(double) == 0);
    c.entryDoubles = _mm512_set1_epi64(sizeof(BlaEntry<double>) / sizeof(double));
    LaneState state;
    for (int lane = 0; lane < LaneState::kLanes; ++lane) state.fill(r, lane);
    while (state.active > 0) {
        StepGroup low = loadGroup(state, 0, c), high = loadGroup(state, 8, c);
        __mmask8 lowFinished = 0, highFinished = 0;
        do {
            if (retries) {
                lowFinished = stepGroup<true>(low, c);
                highFinished = stepGroup<true>(high, c);
            } else {
                lowFinished = stepGroup<false>(low, c);
                highFinished = stepGroup<false>(high, c);
            }
        } while ((lowFinished | highFinished) == 0);
        storeGroup(low, state, 0);
        storeGroup(high, state, 8);
        const unsigned finished = lowFinished | static_cast<unsigned>(highFinished) << 8;
        const unsigned unsure = low.unsure | static_cast<unsigned>(high.unsure) << 8;
        const unsigned escaped = low.escaped | static_cast<unsigned>(high.escaped) << 8;
        const unsigned retry = low.retry | static_cast<unsigned>(high.retry) << 8;
        for (int l = 0; l < LaneState::kLanes; ++l) {
            if (((finished >> l) & 1) == 0) continue;
            const int i = state.pixel[l];
            if (((retry >> l) & 1) != 0) {
                if (!state.resume(r, l)) continue;
                --state.active;
                state.fill(r, l);
                continue;
            }
            // As the steps decide: unsure first, then escaped, else the limit.
            const bool laneUnsure = ((unsure >> l) & 1) != 0;
            r.fragile[i] = laneUnsure ? 1 : 0;
            r.depths[i] = laneUnsure || ((escaped >> l) & 1) != 0 ? static_cast<std::uint32_t>(state.n[l]) : 0;
            --state.active;
            state.fill(r, l);
        }
    }
}

#endif  // VORNAX_HAVE_X86_VECTORS

}  // namespace

std::uint32_t deepPixelDepth(const DeepKernel& k, int i, int j, bool& fragile) {
    fragile = false;
    const Complex<FloatExp> dcExt = extendedDc(k, i, j);
    const DeepReference& ref = k.reference;
    const std::uint32_t limit = k.frame.maxDepth;
    std::uint32_t depth = 0;
    if (k.arithmetic == DeepArithmetic::Double) {
        const Complex<double> dc = doubleDc(k, i, j);
        PixelState<double> state = firstState(k, dc);
        while (!iterate<double, Leave::WhenNoSkip>(ref, k.doubleTable, dc, limit, state, depth, fragile) &&
               !iterate<double, Leave::WhenSkipHolds>(ref, retryTable(k), dc, limit, state, depth, fragile)) {}
        if (fragile) depth = preciseDepth(k, dc, fragile);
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

int deepRowDepths(const DeepKernel& kernel, int j, std::uint32_t* depths, std::uint8_t* fragile, int lanes) {
#if VORNAX_HAVE_X86_VECTORS
    if (kernel.arithmetic == DeepArithmetic::Double && lanes >= 8) {
        RowLanes r{&kernel, j, depths, fragile};
        runLanes8(r);
        // The fragile ones again, eight to a vector.
        std::vector<int> pixels;
        std::vector<double> dcRe, dcIm;
        for (int i = 0; i < kernel.frame.width; ++i) {
            if (fragile[i] == 0) continue;
            const Complex<double> dc = doubleDc(kernel, i, j);
            pixels.push_back(i);
            dcRe.push_back(dc.re);
            dcIm.push_back(dc.im);
        }
        if (pixels.empty()) return 0;
        if (kernel.reference.reLow == nullptr) return static_cast<int>(pixels.size());
        const auto count = static_cast<int>(pixels.size());
        std::vector<std::uint32_t> again(pixels.size());
        std::vector<std::uint8_t> unsure(pixels.size());
        doubleDoubleDepths(kernel.reference, kernel.series, kernel.frame.maxDepth, dcRe.data(), dcIm.data(), count,
                           again.data(), unsure.data(), lanes);
        int stillFragile = 0;
        for (int p = 0; p < count; ++p) {
            const auto i = static_cast<std::size_t>(pixels[static_cast<std::size_t>(p)]);
            depths[i] = again[static_cast<std::size_t>(p)];
            fragile[i] = unsure[static_cast<std::size_t>(p)];
            stillFragile += unsure[static_cast<std::size_t>(p)];
        }
        return stillFragile;
    }
#else
    (void)lanes;
#endif
    int count = 0;
    for (int i = 0; i < kernel.frame.width; ++i) {
        bool unsure = false;
        depths[i] = deepPixelDepth(kernel, i, j, unsure);
        fragile[i] = unsure ? 1 : 0;
        count += unsure ? 1 : 0;
    }
    return count;
}

// Lanes are AVX-512 vectors; elsewhere the pixels run one at a time.
int deepLanes() {
#if VORNAX_HAVE_X86_VECTORS
    return activeSimdLevel() == SimdLevel::Avx512 ? 8 : 1;
#else
    return 1;
#endif
}
