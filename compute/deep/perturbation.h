// The deep engine's pixels: each iterates only its difference z from the
// reference, z -> (2 Z_m + z) z + dc, taking the longest valid bilinear skip
// where there is one, and rebases (z := Z_m + z, m := 0) when the pixel
// comes nearer to 0 than to the reference or the reference ends, so that
// one reference serves every pixel. Depths as the programs count them: the
// least k >= 1 with |z_k|^2 >= 4, 0 when none up to the depth limit.
#pragma once

#include <cstdint>

#include "compute/deep/bla_table.h"
#include "compute/deep/deep_frame.h"
#include "compute/deep/series_start.h"

struct DeepKernel {
    DeepFrame frame;
    DeepReference reference;
    DeepArithmetic arithmetic = DeepArithmetic::Double;
    // Without tables: a perturbation step at every iteration. Double takes
    // the doubles' table, Extended the other, Mixed both.
    const BlaTable<double>* doubleTable = nullptr;
    const BlaTable<FloatExp>* extendedTable = nullptr;
    // In the Double arithmetic: the pixels' first iterations at once, or none.
    const SeriesStart* series = nullptr;
};

// The depth of pixel (i, j). Each pixel carries a bound on its error against
// the exact iteration; where that bound does not make a decision (escaped
// or not) sure, the pixel is `fragile`: its depth is not known to be right
// and must be computed in full precision instead.
std::uint32_t deepPixelDepth(const DeepKernel& kernel, int i, int j, bool& fragile);

// The depths of row j, left to right, into depths[0 ... width - 1], and
// which are fragile (1) in fragile[0 ... width - 1]; the number of fragile
// ones. `lanes`: 8 runs the Double arithmetic's steps eight pixels to an
// AVX-512 vector, 1 one pixel at a time; the depths are the same.
int deepRowDepths(const DeepKernel& kernel, int j, std::uint32_t* depths, std::uint8_t* fragile, int lanes);

// 8 where the CPU has AVX-512 (within VORNAX_SIMD), else 1.
int deepLanes();
