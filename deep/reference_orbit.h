// The reference orbit at a deep picture's centre, Z_0 = 0,
// Z_{m+1} = Z_m^2 + C, in MPFR at the picture's precision, once per picture
// (or flight), kept rounded to 53 bits as the kernels take it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "compute/deep/deep_frame.h"
#include "deep/deep_location.h"

// Bytes each reference value takes in the forms kept (doubles with their
// low parts, for double-doubles).
std::int64_t referenceValueBytes(bool doubles, bool extended);

class ReferenceOrbit {
public:
    // Called now and then with the values computed and the most there may be.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    // Computes Z_0 ... Z_M at `precision` bits, M the first index with
    // |Z_M|^2 >= 4 or the depth limit; false (nothing kept) when that takes
    // more than `mostValues` values.
    bool compute(const DeepLocation& location, long precision, bool doubles, bool extended, std::int64_t mostValues,
                 const Progress& progress);

    DeepReference view() const;
    std::int64_t last() const { return last_; }

private:
    std::vector<double> re_, im_, reLow_, imLow_;
    std::vector<FloatExp> reExt_, imExt_;
    std::int64_t last_ = 0;
};
