/*
 * Lenient readers for configuration text and a version-style comparison. The integer readers share
 * one scanner that stops at the first character that does not fit, so trailing text is ignored and
 * unreadable text gives 0 instead of an error. The helpers keep no state.
 */
#include "app/presentation/PelhamText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace pelham_text {
namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int64_t leadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a 7 still fits and gives the maximum, while an 8 saturates. For a negative
        // number, that 8 returns the minimum, which is the exact value.
        if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
}  // namespace

int32_t intValue(const std::string& text) {
    int64_t v = leadingInteger(text);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int64_t longValue(const std::string& text) { return leadingInteger(text); }

double doubleValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    // Only plain decimal forms: strtod alone would also take "inf", "nan" and hex.
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) return 0;
    std::string digits;
    // The number is rebuilt from accepted characters only, so strtod sees no exponent or second
    // dot: "1e3" gives 1 and "1.5.2" gives 1.5.
    digits.push_back(text[i] == '-' ? '-' : '+');
    bool dot = false;
    for (; j < text.size(); ++j) {
        char c = text[j];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits.push_back(c);
        } else if (c == '.' && !dot) {
            dot = true;
            digits.push_back(c);
        } else {
            break;
        }
    }
    return std::strtod(digits.c_str(), nullptr);
}

bool boolValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    // Nothing but zeros is false. "007" reaches the 7 and is true, while "0.5" stops at the dot
    // and is false.
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int compareNumeric(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t si = i, sj = j;
            while (i < a.size() && digit(a[i])) ++i;
            while (j < b.size() && digit(b[j])) ++j;
            std::string x = a.substr(si, i - si), y = b.substr(sj, j - sj);
            // Leading zeros go first, so the longer run is the larger number and no conversion can
            // overflow: in "1.10" against "1.9", 10 has two digits and wins. A run of zeros
            // becomes empty, hence the min, and "0" equals "000".
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            if (int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // With an equal beginning, the longer text is greater: "1.2" sorts before "1.2.0".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace pelham_text
