/*
 * Finds the iteration at which a pixel's w = Z_m + z passes |w| = 2, following just its difference
 * z from a stored reference orbit Z in double-double arithmetic. A pixel starts from the series'
 * value or from zero, then repeats a step, an error bound, a decision and sometimes a rebase,
 * until it escapes, reaches the limit or comes too close to 2 to call. The batch entry point picks
 * either the scalar loop or an AVX-512 loop whose lanes are refilled as their pixels finish. The
 * formulas are written out in both loops, so a change to one has to be made in the other as well.
 */
#include "compute/deep/double_double_pixels.h"

// GCC 12's AVX-512 intrinsics start some results from a self-initialised
// "undefined" vector, which its own flow analysis then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "compute/target_arithmetic.h"

#if VORNAX_HAVE_X86_VECTORS
#include <immintrin.h>
#endif

#include <cmath>

#include "compute/deep/double_double.h"

namespace {

// A bound on a step's roundings in double-doubles (a few of 2^-106 each of
// its terms), with room.
constexpr double kRounding = 0x1p-100;
// The escape test squares and adds the leading doubles of w: a bound on
// that rounding and the part of w it leaves out, relative to |w|.
constexpr double kNormRounding = 0x1p-51;
// A decision (escaped or not) is sure when |w| is this many bounds of its
// error away from 2.
constexpr double kMarginBounds = 4.0;

DoubleDouble twiceOf(double hi, double lo) { return {hi * 2.0, lo * 2.0}; }

// Where a pixel begins: at the series' index with its value there, or at the
// reference's start. |w| there as the steps take it.
struct PreciseState {
    // The difference from the reference, not the pixel's own value: that is Z_m plus this.
    DoubleDouble zr, zi;
    double error = 0.0, lastSize = 0.0;
    std::int64_t m = 0;
};

// With no series, or one at index 0, the zero state is returned. Its lastSize of 0 does no harm,
// because the first step multiplies it by an error that is also 0.
PreciseState firstState(const DeepReference& ref, const SeriesStart* series, double dcRe, double dcIm) {
    if (series == nullptr || series->doubleDoubles.index == 0) return {};
    const PreciseSeriesValue v = preciseSeriesValue(*series, dcRe, dcIm);
    const std::int64_t m = series->doubleDoubles.index;
    const DoubleDouble wr = DoubleDouble{ref.re[m], ref.reLow[m]} + v.re;
    const DoubleDouble wi = DoubleDouble{ref.im[m], ref.imLow[m]} + v.im;
    // The size comes from the leading doubles alone, as in the steps, and feeds the first step's
    // error growth.
    return {v.re, v.im, v.error, std::sqrt(wr.hi * wr.hi + wi.hi * wi.hi), m};
}

}  // namespace

// Each step, and the order of its operations, is mirrored lane for lane in
// runLanes8 below.
std::uint32_t doubleDoubleDepth(const DeepReference& ref, const SeriesStart* series, std::uint32_t maxDepth,
                                double dcRe, double dcIm, bool& fragile) {
    fragile = false;
    const PreciseState start = firstState(ref, series, dcRe, dcIm);
    DoubleDouble zr = start.zr, zi = start.zi;
    const DoubleDouble dcr{dcRe, 0.0}, dci{dcIm, 0.0};
    // |re| + |im| is never below the true modulus and needs no square root, so it serves as the
    // size in the error bounds.
    const double dcSize = std::fabs(dcRe) + std::fabs(dcIm);
    double error = start.error, lastSize = start.lastSize;
    std::int64_t m = start.m;
    // The iterations the series covers count towards the depth. From here n only grows, while m
    // returns to 0 at each rebase.
    auto n = static_cast<std::uint32_t>(start.m);
    while (n < maxDepth) {
        // With a = 2Z + z, the next difference is a * z + dc, which equals (Z + z)^2 - Z^2 + dc
        // without subtracting two large squares. For Z = 1, z = 0.5, dc = 0 it gives 2.5 * 0.5 =
        // 1.25, the same as 2.25 - 1.
        const DoubleDouble ar = twiceOf(ref.re[m], ref.reLow[m]) + zr;
        const DoubleDouble ai = twiceOf(ref.im[m], ref.imLow[m]) + zi;
        const DoubleDouble re = (ar * zr - ai * zi) + dcr;
        const DoubleDouble im = (ar * zi + ai * zr) + dci;
        // d(next)/dz = 2 w: the error grows with |2 w| and takes the new roundings.
        const double terms = (std::fabs(ar.hi) + std::fabs(ai.hi)) * (std::fabs(zr.hi) + std::fabs(zi.hi)) + dcSize;
        // lastSize is still |w| from before this step, as the derivative needs, so this must run
        // before it is updated below. With lastSize 1.5 the old error is multiplied by 3.
        error = lastSize * 2.0 * error + kRounding * terms;
        zr = re;
        zi = im;
        // The new index is readable because the rebase below keeps m under ref.last at the top of
        // the loop; the starting index has to be under it too.
        ++m;
        ++n;
        const DoubleDouble refRe{ref.re[m], ref.reLow[m]}, refIm{ref.im[m], ref.imLow[m]};
        const DoubleDouble wr = refRe + zr, wi = refIm + zi;
        const double norm = wr.hi * wr.hi + wi.hi * wi.hi;
        lastSize = std::sqrt(norm);
        const double refSize = std::fabs(refRe.hi) + std::fabs(refIm.hi);
        // Adds up the error of z, the rounding of the reference pair and of the sum, and that of
        // the norm. Near |w| = 2 the last part alone is 2^-51 * 2 = 2^-50, so with the margin of 4
        // a pixel within 2^-48 of the circle is fragile.
        const double wError = error + kRounding * (refSize + lastSize) + kNormRounding * lastSize;
        // Tested before the escape, so a |w| just past 2 is not reported as sure. A grown error
        // widens the window too: at wError = 0.5 it spans 0 to 4, and the pixel stops even far
        // from the circle.
        if (std::fabs(lastSize - 2.0) <= wError * kMarginBounds) {
            fragile = true;
            return n;
        }
        // An escape on the very last allowed step still returns maxDepth, as this runs before the
        // loop condition is tested again.
        if (norm >= 4.0) return n;
        // At the last index there is no further reference value to step to. When w is smaller than
        // z, the two terms have largely cancelled, and carrying w itself keeps the difference
        // small.
        if (m == ref.last ||
            std::fmax(std::fabs(wr.hi), std::fabs(wi.hi)) < std::fmax(std::fabs(zr.hi), std::fabs(zi.hi))) {
            // Taking w as the new difference brings in the rounding of the sum Z + z. lastSize
            // stays valid, because z = w at index 0 stands for the same point as long as Z_0 is 0.
            error = error + kRounding * (refSize + (std::fabs(wr.hi) + std::fabs(wi.hi)));
            zr = wr;
            zi = wi;
            m = 0;
        }
    }
    // Zero means that the limit was reached without an escape.
    return 0;
}

#if VORNAX_HAVE_X86_VECTORS
namespace {

#define VORNAX_DEEP_AVX512 __attribute__((target("avx512f,avx512dq,fma")))

// Eight double-doubles, one to a lane, each worth hi + lo.
struct Vdd {
    __m512d hi, lo;
};

// Clears the sign bit of each lane.
VORNAX_DEEP_AVX512 inline __m512d absolute(__m512d x) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(0x7fffffffffffffffLL)));
}

// Gives the rounded sum and its exact error, provided |a| >= |b| or a is 0. Algebraically lo is
// zero, so the operations must not be reassociated.
VORNAX_DEEP_AVX512 inline Vdd quickTwoSum(__m512d a, __m512d b) {
    const __m512d s = _mm512_add_pd(a, b);
    return {s, _mm512_sub_pd(b, _mm512_sub_pd(s, a))};
}

// Exact for either order of sizes, at the cost of more operations. For a = 2^-60, b = 1 it keeps
// lo = 2^-60, where quickTwoSum would give 1 - (1 - 2^-60 rounded to 1) = 0.
VORNAX_DEEP_AVX512 inline Vdd twoSum(__m512d a, __m512d b) {
    const __m512d s = _mm512_add_pd(a, b);
    const __m512d bb = _mm512_sub_pd(s, a);
    return {s, _mm512_add_pd(_mm512_sub_pd(a, _mm512_sub_pd(s, bb)), _mm512_sub_pd(b, bb))};
}

// As operator+ of DoubleDouble.
VORNAX_DEEP_AVX512 inline Vdd add(const Vdd& a, const Vdd& b) {
    Vdd s = twoSum(a.hi, b.hi);
    const Vdd t = twoSum(a.lo, b.lo);
    // The low parts join in two stages with a renormalisation between, so that the error of their
    // own sum is not lost.
    s.lo = _mm512_add_pd(s.lo, t.hi);
    s = quickTwoSum(s.hi, s.lo);
    s.lo = _mm512_add_pd(s.lo, t.lo);
    return quickTwoSum(s.hi, s.lo);
}

// Both parts change sign, which is exact, so adding the result is a subtraction.
VORNAX_DEEP_AVX512 inline Vdd negated(const Vdd& a) {
    const __m512d sign = _mm512_set1_pd(-0.0);
    return {_mm512_xor_pd(a.hi, sign), _mm512_xor_pd(a.lo, sign)};
}

// As operator* of DoubleDouble: the product's error exact by a fused multiply-add.
VORNAX_DEEP_AVX512 inline Vdd multiply(const Vdd& a, const Vdd& b) {
    const __m512d p = _mm512_mul_pd(a.hi, b.hi);
    const __m512d pe = _mm512_fmsub_pd(a.hi, b.hi, p);
    // The product a.lo * b.lo is left out: each low part is at most about 2^-53 of its high part,
    // so it is near 2^-106 of the result.
    const __m512d e = _mm512_add_pd(pe, _mm512_add_pd(_mm512_mul_pd(a.hi, b.lo), _mm512_mul_pd(a.lo, b.hi)));
    return quickTwoSum(p, e);
}

// A set bit in k takes b, a clear bit keeps a.
VORNAX_DEEP_AVX512 inline Vdd blend(__mmask8 k, const Vdd& a, const Vdd& b) {
    return {_mm512_mask_blend_pd(k, a.hi, b.hi), _mm512_mask_blend_pd(k, a.lo, b.lo)};
}

// The lanes' state between vector runs, a lane at a time.
struct Lanes {
    static constexpr int kLanes = 8;
    // The aligned loads and stores in runLanes8 fault on anything not on a 64-byte boundary.
    alignas(64) double zrHi[kLanes], zrLo[kLanes], ziHi[kLanes], ziLo[kLanes], dcr[kLanes], dci[kLanes], dcSize[kLanes],
        error[kLanes], lastSize[kLanes];
    // Held in 64 bits so that their comparison masks line up with the lanes of doubles.
    alignas(64) long long m[kLanes], n[kLanes];
    int pixel[kLanes];
    unsigned working = 0;
    // The number of lanes holding a pixel. fill() counts a new one in, but the caller must count
    // the finished one out first.
    int active = 0;
    int next = 0;

    // Lane `lane` takes the next pixel, or idles at the reference, where it can do no harm.
    void fill(int lane, int count, const double* re, const double* im, const DeepReference& ref,
              const SeriesStart* series) {
        zrHi[lane] = zrLo[lane] = ziHi[lane] = ziLo[lane] = error[lane] = lastSize[lane] = 0.0;
        m[lane] = n[lane] = 0;
        if (next < count) {
            // Pixels are handed out in order but finish in any order, so results are stored
            // through pixel[].
            const int p = next++;
            pixel[lane] = p;
            const PreciseState start = firstState(ref, series, re[p], im[p]);
            zrHi[lane] = start.zr.hi;
            zrLo[lane] = start.zr.lo;
            ziHi[lane] = start.zi.hi;
            ziLo[lane] = start.zi.lo;
            error[lane] = start.error;
            lastSize[lane] = start.lastSize;
            m[lane] = n[lane] = start.m;
            dcr[lane] = re[p];
            dci[lane] = im[p];
            dcSize[lane] = std::fabs(re[p]) + std::fabs(im[p]);
            working |= 1u << lane;
            ++active;
            return;
        }
        // With z and dc at 0 the lane starts on the reference itself. Its m still advances and
        // still returns to 0 at the last index, so the gathers stay in range.
        pixel[lane] = -1;
        dcr[lane] = dci[lane] = dcSize[lane] = 0.0;
        working &= ~(1u << lane);
    }
};

// Runs the eight lanes together until at least one finishes, then records and refills those lanes
// and reloads the vectors. With fewer pixels than lanes the spare ones idle, and a count of 0
// returns without a step.
VORNAX_DEEP_AVX512 void runLanes8(const DeepReference& ref, const SeriesStart* series, std::uint32_t maxDepth,
                                  const double* dcRe, const double* dcIm, int count, std::uint32_t* depths,
                                  std::uint8_t* fragile) {
    const __m512i last = _mm512_set1_epi64(ref.last);
    const __m512i limit = _mm512_set1_epi64(static_cast<long long>(maxDepth));
    const __m512i one = _mm512_set1_epi64(1);
    const __m512d two = _mm512_set1_pd(2.0);
    const __m512d four = _mm512_set1_pd(4.0);
    const __m512d rounding = _mm512_set1_pd(kRounding);
    const __m512d normRounding = _mm512_set1_pd(kNormRounding);
    const __m512d margin = _mm512_set1_pd(kMarginBounds);
    const __m512d zero = _mm512_setzero_pd();
    const Vdd startRe{_mm512_set1_pd(ref.re[0]), _mm512_set1_pd(ref.reLow[0])};
    const Vdd startIm{_mm512_set1_pd(ref.im[0]), _mm512_set1_pd(ref.imLow[0])};
    Lanes state;
    for (int lane = 0; lane < Lanes::kLanes; ++lane) state.fill(lane, count, dcRe, dcIm, ref, series);
    while (state.active > 0) {
        Vdd zr{_mm512_load_pd(state.zrHi), _mm512_load_pd(state.zrLo)};
        Vdd zi{_mm512_load_pd(state.ziHi), _mm512_load_pd(state.ziLo)};
        const Vdd dcr{_mm512_load_pd(state.dcr), zero}, dci{_mm512_load_pd(state.dci), zero};
        const __m512d dcSize = _mm512_load_pd(state.dcSize);
        __m512d error = _mm512_load_pd(state.error), lastSize = _mm512_load_pd(state.lastSize);
        __m512i m = _mm512_load_si512(state.m), n = _mm512_load_si512(state.n);
        // Constant during the inner loop, since lanes are refilled only between runs.
        const __mmask8 working = static_cast<__mmask8>(state.working);
        __mmask8 finished = 0, unsure = 0, escaped = 0;
        // Z_m, gathered once a step: where the last step landed, or Z_0 after a rebase.
        Vdd refRe{_mm512_i64gather_pd(m, ref.re, 8), _mm512_i64gather_pd(m, ref.reLow, 8)};
        Vdd refIm{_mm512_i64gather_pd(m, ref.im, 8), _mm512_i64gather_pd(m, ref.imLow, 8)};
        for (;;) {
            const Vdd ar = add({_mm512_mul_pd(refRe.hi, two), _mm512_mul_pd(refRe.lo, two)}, zr);
            const Vdd ai = add({_mm512_mul_pd(refIm.hi, two), _mm512_mul_pd(refIm.lo, two)}, zi);
            const Vdd re = add(add(multiply(ar, zr), negated(multiply(ai, zi))), dcr);
            const Vdd im = add(add(multiply(ar, zi), multiply(ai, zr)), dci);
            const __m512d terms = _mm512_add_pd(_mm512_mul_pd(_mm512_add_pd(absolute(ar.hi), absolute(ai.hi)),
                                                              _mm512_add_pd(absolute(zr.hi), absolute(zi.hi))),
                                                dcSize);
            error = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(lastSize, two), error), _mm512_mul_pd(rounding, terms));
            zr = re;
            zi = im;
            m = _mm512_add_epi64(m, one);
            n = _mm512_add_epi64(n, one);
            refRe = {_mm512_i64gather_pd(m, ref.re, 8), _mm512_i64gather_pd(m, ref.reLow, 8)};
            refIm = {_mm512_i64gather_pd(m, ref.im, 8), _mm512_i64gather_pd(m, ref.imLow, 8)};
            const Vdd wr = add(refRe, zr), wi = add(refIm, zi);
            const __m512d norm = _mm512_add_pd(_mm512_mul_pd(wr.hi, wr.hi), _mm512_mul_pd(wi.hi, wi.hi));
            lastSize = _mm512_sqrt_pd(norm);
            const __m512d refSize = _mm512_add_pd(absolute(refRe.hi), absolute(refIm.hi));
            const __m512d wError =
                _mm512_add_pd(_mm512_add_pd(error, _mm512_mul_pd(rounding, _mm512_add_pd(refSize, lastSize))),
                              _mm512_mul_pd(normRounding, lastSize));
            // The ordered comparisons are false for a NaN, like the scalar operators.
            unsure =
                _mm512_cmp_pd_mask(absolute(_mm512_sub_pd(lastSize, two)), _mm512_mul_pd(wError, margin), _CMP_LE_OQ);
            escaped = _mm512_cmp_pd_mask(norm, four, _CMP_GE_OQ);
            const __m512d wLargest = _mm512_max_pd(absolute(wr.hi), absolute(wi.hi));
            const __m512d zLargest = _mm512_max_pd(absolute(zr.hi), absolute(zi.hi));
            const __mmask8 rebase =
                _mm512_cmpeq_epi64_mask(m, last) | _mm512_cmp_pd_mask(wLargest, zLargest, _CMP_LT_OQ);
            const __m512d rebaseError = _mm512_add_pd(
                error,
                _mm512_mul_pd(rounding, _mm512_add_pd(refSize, _mm512_add_pd(absolute(wr.hi), absolute(wi.hi)))));
            // The rebase is applied to lanes that are about to finish as well; their values are
            // thrown away by the refill.
            error = _mm512_mask_blend_pd(rebase, error, rebaseError);
            zr = blend(rebase, zr, wr);
            zi = blend(rebase, zi, wi);
            m = _mm512_mask_blend_epi64(rebase, m, _mm512_setzero_si512());
            // The next step uses these without another gather, so they must follow m back to 0.
            refRe = blend(rebase, refRe, startRe);
            refIm = blend(rebase, refIm, startIm);
            // Idle lanes also count up to the limit, and the mask keeps them from ending the run.
            // Working lanes gain one on n each step, so the loop ends at the limit at the latest.
            finished = (unsure | escaped | _mm512_cmpge_epi64_mask(n, limit)) & working;
            if (finished != 0) break;
        }
        // The unfinished lanes go on from these arrays after the reload. The dc values do not
        // change in the loop and need no store.
        _mm512_store_pd(state.zrHi, zr.hi);
        _mm512_store_pd(state.zrLo, zr.lo);
        _mm512_store_pd(state.ziHi, zi.hi);
        _mm512_store_pd(state.ziLo, zi.lo);
        _mm512_store_pd(state.error, error);
        _mm512_store_pd(state.lastSize, lastSize);
        _mm512_store_si512(state.m, m);
        _mm512_store_si512(state.n, n);
        for (int l = 0; l < Lanes::kLanes; ++l) {
            if (((finished >> l) & 1) == 0) continue;
            // Read before fill(), which overwrites the lane's pixel and its n.
            const int p = state.pixel[l];
            // As the steps decide: unsure first, then escaped, else the limit.
            const bool laneUnsure = ((unsure >> l) & 1) != 0;
            fragile[p] = laneUnsure ? 1 : 0;
            // With a limit of 1000, a lane that escapes at n = 1000 stores 1000, and one that
            // merely reaches it stores 0.
            depths[p] = laneUnsure || ((escaped >> l) & 1) != 0 ? static_cast<std::uint32_t>(state.n[l]) : 0;
            --state.active;
            state.fill(l, count, dcRe, dcIm, ref, series);
        }
    }
}

}  // namespace
#endif  // VORNAX_HAVE_X86_VECTORS

void doubleDoubleDepths(const DeepReference& reference, const SeriesStart* series, std::uint32_t maxDepth,
                        const double* dcRe, const double* dcIm, int count, std::uint32_t* depths, std::uint8_t* fragile,
                        int lanes) {
#if VORNAX_HAVE_X86_VECTORS
    // A single pixel would leave seven lanes idle, so it takes the scalar loop.
    if (lanes >= 8 && count > 1) {
        runLanes8(reference, series, maxDepth, dcRe, dcIm, count, depths, fragile);
        return;
    }
#else
    (void)lanes;
#endif
    for (int p = 0; p < count; ++p) {
        bool unsure = false;
        depths[p] = doubleDoubleDepth(reference, series, maxDepth, dcRe[p], dcIm[p], unsure);
        fragile[p] = unsure ? 1 : 0;
    }
}
