/*
 * Parses a colour string into a 32-bit number and splits that number into four components between
 * 0 and 1.
 */
#include "app/uikit/skin/ZVDialerColor.h"

#include <cctype>
#include <climits>

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

uint32_t ZVDialerColor::valueOfString(std::string_view s) {
    // Only a lowercase x marks hexadecimal: "0X10" is read as decimal, stops at the X and gives 0.
    if (s.size() >= 2 && s[0] == '0' && s[1] == 'x') {
        uint64_t v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            int d = hexDigit(s[i]);
            if (d < 0) break;
            // Digits beyond 32 bits saturate, as an unsigned read does.
            v = v > 0xffffffffull ? v : (v << 4) | uint64_t(d);
        }
        return v > 0xffffffffull ? 0xffffffffu : static_cast<uint32_t>(v);
    }
    // Signed decimal: leading blanks, a sign, digits; clamped to the int range.
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > INT_MAX) {
            // Stopping here also keeps v from overflowing on long input. The negative limit is one
            // larger, so "-2147483648" is kept exactly.
            v = negative ? -(long long)INT_MIN : INT_MAX;
            break;
        }
    }
    long long signedValue = negative ? -v : v;
    // A negative number keeps its bit pattern: "-1" becomes 0xffffffff, fully transparent white.
    return static_cast<uint32_t>(static_cast<int32_t>(signedValue));
}

void ZVDialerColor::initWithString(std::string_view text) { initWithInt(valueOfString(text)); }

void ZVDialerColor::initWithInt(uint32_t value) {
    // 0x80FF0000 gives alpha 1 - 128/255, about 0.5, with red at 1.
    alpha_ = 1.0f - float((value >> 24) & 0xff) / 255.0f;
    R_ = float((value >> 16) & 0xff) / 255.0f;
    G_ = float((value >> 8) & 0xff) / 255.0f;
    B_ = float(value & 0xff) / 255.0f;
}
