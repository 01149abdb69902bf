// Text helpers of the runtime: the number formats of its text output, shared
// by the console and the printer's text block, and its upper-case mapping.
#pragma once

#include <cstdint>
#include <string>

// Pascal's Write(text:width): right-aligned in `width` columns, never cut.
std::string rightAligned(std::string text, int width);
// The integer right-aligned in `width` columns; a wider number takes more.
std::string formatInt(long value, int width);
// Fixed point with `decimals` digits after the point (rounded), right-aligned
// in `width` columns, like Pascal's Write(x:width:decimals); a wider number
// takes more columns. Zero is shown without a sign.
std::string formatReal(double value, int width, int decimals);
// formatReal for a screen field: a number whose fixed point does not fit in
// `width` columns (a huge value from a file) is written in exponent form with
// as many digits as fit, so the field never pushes the text after it.
std::string formatRealInField(double value, int width, int decimals);
// Pascal's UpCase: a to z become A to Z, every other character stays.
constexpr std::uint8_t upperCase(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}
