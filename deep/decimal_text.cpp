#include "deep/decimal_text.h"

#include <cctype>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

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
    if (digits == 0) return false;
    if (at == text.size()) return true;
    if (text[at] != 'e' && text[at] != 'E') return false;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentStart = at;
    long exponent = 0;
    while (at < text.size() && isDigit(text[at])) {
        exponent = exponent * 10 + (text[at] - '0');
        if (exponent > kMaxDecimalExponent) return false;
        ++at;
    }
    return at > exponentStart && at == text.size();
}

int decimalSign(const std::string& text) {
    bool nonzero = false;
    for (const char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') nonzero = true;
    }
    if (!nonzero) return 0;
    return text[0] == '-' ? -1 : 1;
}
