// The deep engine's second try at the pixels that the doubles are not sure
// of: the perturbation again from the start in double-doubles (106 bits),
// step by step, with its own bound on the error. One pixel at a time or
// eight to an AVX-512 vector: the same operations in the same order, so the
// depths never depend on the vector width.
#pragma once

#include <cstdint>

#include "compute/deep/deep_frame.h"
#include "compute/deep/series_start.h"

// The depth of the pixel at C + dc, dc = (dcRe, dcIm); `fragile` when the
// double-doubles are not sure of it either. Needs the reference's remainders.
// With a series (or none), the pixel begins at its double-doubles' index.
std::uint32_t doubleDoubleDepth(const DeepReference& reference, const SeriesStart* series, std::uint32_t maxDepth,
                                double dcRe, double dcIm, bool& fragile);

// The depths of `count` pixels into depths[], their fragile flags (1) into
// fragile[]; `lanes` 8 runs them eight to an AVX-512 vector (the CPU must
// have it), 1 one at a time.
void doubleDoubleDepths(const DeepReference& reference, const SeriesStart* series, std::uint32_t maxDepth,
                        const double* dcRe, const double* dcIm, int count, std::uint32_t* depths, std::uint8_t* fragile,
                        int lanes);
