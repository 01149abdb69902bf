#include "deep/deep_engine.h"

#include <algorithm>

#include "deep/mpfr_number.h"

namespace {

bool usesDoubles(DeepArithmetic a) { return a != DeepArithmetic::Extended; }
bool usesExtended(DeepArithmetic a) { return a != DeepArithmetic::Double; }

// The reference orbit, and the pixels that are computed in MPFR, take this
// many bits above the picture's precision: the orbit's own rounding, grown
// along it, then stays below what the double-doubles of the pixels that the
// doubles were not sure of hold (at the picture's precision it reaches about
// 2^-64 of the pixels' differences, below the doubles' rounding but above
// theirs), and a pixel left to MPFR is computed as the check's second
// precision computes it.
constexpr long kReferenceExtraBits = 64;

std::string megabytes(std::int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

DeepArithmetic arithmeticFor(const DeepEngineChoice& choice, const DeepFrame& frame) {
    const bool doubles = doubleArithmeticHolds(frame);
    if (choice.automatic) return doubles ? DeepArithmetic::Double : DeepArithmetic::Mixed;
    if (choice.arithmetic == DeepArithmetic::Double && !doubles) return DeepArithmetic::Mixed;
    return choice.arithmetic;
}

// The bytes of one reference value with its share of the tables; building
// the doubles' table holds its levels with exponents for a while.
std::int64_t bytesPerValue(DeepArithmetic a, bool bla) {
    std::int64_t bytes = referenceValueBytes(usesDoubles(a), usesExtended(a));
    // The doubles' table is made from one with exponents.
    if (bla) bytes += blaBytesPerValue(true) + (usesDoubles(a) ? blaBytesPerValue(false) : 0);
    return bytes;
}

std::int64_t deepEngineBytes(const DeepLocation& location, const DeepEngineChoice& choice) {
    const DeepArithmetic a = arithmeticFor(choice, deepFrame(location));
    return (std::int64_t{location.maxDepth} + 1) * bytesPerValue(a, choice.bla);
}

bool DeepEngine::prepare(const DeepLocation& location, const DeepEngineChoice& choice, std::int64_t mostBytes,
                         const ReferenceOrbit::Progress& progress, std::string& error) {
    location_ = location;
    precision_ = referencePrecision(location) + kReferenceExtraBits;
    const DeepFrame frame = deepFrame(location);
    const DeepArithmetic a = arithmeticFor(choice, frame);
    const bool doubles = usesDoubles(a);
    const bool extended = usesExtended(a);
    const std::int64_t mostValues = mostBytes / bytesPerValue(a, choice.bla);
    if (!orbit_.compute(location, precision_, doubles, extended, mostValues, progress)) {
        error = "the reference orbit does not escape within " + std::to_string(mostValues) +
                " iterations, and its orbit and tables for more would take more than the " + megabytes(mostBytes) +
                " of memory available";
        return false;
    }
    choice_ = choice;
    reference_ = {location.centerRe, location.centerIm, precision_};
    setFrame(location);
    return true;
}

void DeepEngine::setFrame(const DeepLocation& frameLocation) {
    location_ = frameLocation;
    precision_ = referencePrecision(frameLocation) + kReferenceExtraBits;
    DeepFrame frame = deepFrame(frameLocation);
    if (frameLocation.centerRe != reference_.centerRe || frameLocation.centerIm != reference_.centerIm) {
        const long bits = std::max(precision_, reference_.precision) + 64;
        frame.offsetRe = decimalDifference(frameLocation.centerRe, reference_.centerRe, bits);
        frame.offsetIm = decimalDifference(frameLocation.centerIm, reference_.centerIm, bits);
    }
    const DeepArithmetic a = arithmeticFor(choice_, frame);
    kernel_ = DeepKernel{};
    kernel_.frame = frame;
    kernel_.reference = orbit_.view();
    // The orbit keeps the forms of the deepest frame's arithmetic, which
    // holds those of every shallower frame.
    kernel_.arithmetic = a == DeepArithmetic::Double && kernel_.reference.re == nullptr ? DeepArithmetic::Mixed : a;
    doubleTable_.reset();
    extendedTable_.reset();
    series_.reset();
    const FloatExp dcMax = frameDcMax(frame);
    if (choice_.series && kernel_.arithmetic == DeepArithmetic::Double) {
        series_ = std::make_unique<SeriesStart>(seriesStart(kernel_.reference, frame, dcMax));
        if (series_->doubles.index > 0) kernel_.series = series_.get();
    }
    if (!choice_.bla) return;
    if (usesExtended(kernel_.arithmetic)) {
        extendedTable_ = std::make_unique<BlaTable<FloatExp>>(buildBlaTable<FloatExp>(kernel_.reference, dcMax));
        kernel_.extendedTable = extendedTable_.get();
        if (usesDoubles(kernel_.arithmetic))
            doubleTable_ = std::make_unique<BlaTable<double>>(inDoubles(*extendedTable_));
    } else {
        doubleTable_ = std::make_unique<BlaTable<double>>(buildBlaTable<double>(kernel_.reference, dcMax));
    }
    kernel_.doubleTable = doubleTable_.get();
}
