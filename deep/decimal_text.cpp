/*
 * Tests and reads numbers as text, character by character, so that no decimal is rounded on the
 * way. isDecimalNumber is the gate: decimalSign validates nothing itself and relies on text that
 * has passed it. parseWholeDecimal stands apart, with its own digits-only rule.
 */
#include "deep/decimal_text.h"

#include <cctype>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string trimmedText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool parseWholeDecimal(const std::string& text, long long low, long long high, long long& value) {
    // Twelve digits at most: stoll cannot overflow.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoll(text);
    return value >= low && value <= high;
}

bool isDecimalNumber(const std::string& text) {
    if (text.empty() || text.size() > kMaxDecimalCharacters) return false;
    std::size_t at = 0;
    if (text[at] == '+' || text[at] == '-') ++at;
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) ++at, ++digits;
    }
    // One count serves both sides of the point, so 5. and .5 pass while a lone point or sign does
    // not.
    if (digits == 0) return false;
    if (at == text.size()) return true;
    if (text[at] != 'e' && text[at] != 'E') return false;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentStart = at;
    long exponent = 0;
    while (at < text.size() && isDigit(text[at])) {
        exponent = exponent * 10 + (text[at] - '0');
        // Tested after each digit, so a long run of digits stops here before it can overflow the
        // long.
        if (exponent > kMaxDecimalExponent) return false;
        ++at;
    }
    return at > exponentStart && at == text.size();
}

int decimalSign(const std::string& text) {
    bool nonzero = false;
    for (const char c : text) {
        // The exponent's digits say nothing about zero: 0e5 is still 0.
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') nonzero = true;
    }
    if (!nonzero) return 0;
    return text[0] == '-' ? -1 : 1;
}
