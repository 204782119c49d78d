#pragma once
// A JSON string literal: quotes, backslash and control characters escaped, UTF-8
// bytes written as they are, "/" escaped as "\/" only when asked. Header-only, so
// that libraries with their own JSON writer (calder) share it without a dependency.
#include <string>
#include <string_view>

namespace platform::json {

inline void appendQuoted(std::string& out, std::string_view s, bool escapeSlash = false) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '/': out += escapeSlash ? "\\/" : "/"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

}  // namespace platform::json
