// The first iterations of every pixel of a frame at once. While the pixels
// stay near the reference, each one's difference z_n is a polynomial in its
// dc: z_{n+1} = 2 Z_n z_n + z_n^2 + dc, started at z_0 = 0. Kept to degree
// K in u = dc / radius (|u| <= 1 for every pixel), in double-doubles, with a
// bound on all that is left out (the higher degrees, the roundings, those of
// the reference), the series gives each pixel its difference at index N by
// a few multiplications where the steps would take N iterations, and the
// bound is the pixel's error there, from which its own iterations go on.
#pragma once

#include <cstdint>
#include <vector>

#include "compute/deep/deep_frame.h"
#include "compute/deep/double_double.h"

// The series at one index.
struct SeriesTerms {
    std::int64_t index = 0;  // N; 0 where the series does not pay
    std::size_t degree = 0;  // the highest degree with anything in it, up to K
    // The coefficients of u^1 ... u^K, at 1 ... K (0 unused).
    std::vector<DoubleDouble> re, im;
    // What the coefficients leave out, as a bound of the same form: at a
    // pixel, |exact z_N - the series' value| <= sum of error[k] |u|^k, k = 1 ... K + 1
    // (K + 1 for every higher degree), before the pixel's own rounding.
    std::vector<double> error;
};

struct SeriesStart {
    double radius = 0.0;  // a power of two, so that u = dc / radius is exact
    // Where the pixels begin in doubles: as far as the series' bound stays
    // within what the doubles' steps would have left.
    SeriesTerms doubles;
    // Where the pixels that the doubles were not sure of begin again in
    // double-doubles: as far as the bound stays within theirs.
    SeriesTerms doubleDoubles;
};

// The series' degree: each fold of the frame about the critical point on
// the way (a close pass of the reference by 0) doubles the degree the
// pixels' differences take; higher degrees reach further, cost more.
constexpr int kSeriesDegree = 64;

// The series for the pixels of `frame` (their |dc| at most dcMax) about
// `reference` (which must have the remainders of its doubles), taken as far
// as no pixel can come near escaping. Only for the Double arithmetic (a
// frame whose dc are normal doubles); indices 0 otherwise.
SeriesStart seriesStart(const DeepReference& reference, const DeepFrame& frame, const FloatExp& dcMax);

// A pixel's difference at the series' index, sum of b_k u^k with
// u = dc / radius, and the bound on its error: in doubles, and in double-doubles.
struct SeriesValue {
    double re, im, error;
};
SeriesValue seriesValue(const SeriesStart& series, double dcRe, double dcIm);

struct PreciseSeriesValue {
    DoubleDouble re, im;
    double error;
};
PreciseSeriesValue preciseSeriesValue(const SeriesStart& series, double dcRe, double dcIm);
