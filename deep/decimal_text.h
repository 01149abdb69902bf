// Decimal numbers as the deep commands take them: text of any length in the
// plain form [+-]digits[.digits][e[+-]digits], read exactly (never through
// a double).
#pragma once

#include <string>

// The longest decimal a command or a location file may give.
constexpr std::size_t kMaxDecimalCharacters = 100000;
// The largest |exponent| written after the e.
constexpr long kMaxDecimalExponent = 10000000;

// The text of a value in a location's text file: without the blanks (spaces,
// tabs, a carriage return) around it.
std::string trimmedText(const std::string& text);

// A whole number written in plain digits (no sign, no blanks), from low to high.
bool parseWholeDecimal(const std::string& text, long long low, long long high, long long& value);

// Whether `text` is such a number, within those limits.
bool isDecimalNumber(const std::string& text);

// The sign and the place of the number, for refusals and the precision:
// 0 for zero, -1 or 1 otherwise (`text` must be a decimal number).
int decimalSign(const std::string& text);
