// The four text lines printed under the halftone: file name, frame and depth range.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/frame_state.h"
#include "core/picture_state.h"
#include "pc/text_format.h"
#include "print/halftone_parts.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

// The whole-number part of 4.0 / frameLength, truncated towards zero, with
// all its digits however large; a frame length of 0 (or a value that is not
// a number) prints 0.
std::string magnification() {
    const double value = std::trunc(4.0 / frameLength);
    if (!std::isfinite(value)) return "0";
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", value == 0.0 ? 0.0 : value);
    return digits;
}

}  // namespace

std::string halftoneTextBlock() {
    const FileName name = screenRecord->lineage[0];
    const std::int16_t minDepth = screenRecord->minDepth;
    const std::int16_t recordMaxDepth = screenRecord->maxDepth;
    std::string text;
    text += "File : " + name.str() + kLineEnd;
    text += "   Center = (" + formatReal(centerX, 16, 13) + "," + formatReal(centerY, 16, 13) + ")" + kLineEnd;
    text += "   Length  = " + formatReal(frameLength, 18, 14) + "   Magnification = " + magnification() + kLineEnd;
    text += "   Min/Max depth = " + formatInt(minDepth, 4) + "/" + formatInt(recordMaxDepth, 4) + kLineEnd;
    return text;
}
