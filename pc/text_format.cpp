/*
 * Turns numbers into text with snprintf and pads it with blanks on the left through rightAligned,
 * which never cuts. formatRealInField tries formatReal first and uses exponent form only when that
 * result is wider than the field.
 */
#include "pc/text_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

std::string rightAligned(std::string text, int width) {
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string formatInt(long value, int width) { return rightAligned(std::to_string(value), width); }

std::string formatReal(double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 60) decimals = 60;
    if (value == 0.0) value = 0.0;  // -0.0 shows as 0
    // This first pass only measures: a value such as 1e300 needs over 300 characters, so the
    // buffer is sized from the result, plus one for the closing zero.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (length <= 0) return rightAligned("?", width);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    return rightAligned(std::string(buffer.data(), static_cast<std::size_t>(length)), width);
}

std::string formatRealInField(double value, int width, int decimals) {
    if (std::isnan(value)) return rightAligned("nan", width);  // whatever its sign bit
    std::string text = formatReal(value, width, decimals);
    if (width <= 0 || text.size() <= static_cast<std::size_t>(width)) return text;
    // Fewer digits down to none; a field narrower than that takes more columns.
    char buffer[64];
    // Each step drops one digit: 1234567890 in width 8 starts as 1.23456789e+09 (14 characters)
    // and fits at two digits as 1.23e+09.
    for (int digits = width; digits >= 0; --digits) {
        const int length = std::snprintf(buffer, sizeof buffer, "%.*e", digits, value);
        if (length > 0 && length <= width) return rightAligned(buffer, width);
    }
    return text;
}
