#pragma once
// Value-to-text forms of the URL query.
#include <string>

namespace calder {

std::string int64ToString(long long value);   // "%lld"
std::string uint64ToString(long long value);  // the 64 bits read as unsigned, "%llu"
std::string doubleToString(double value);     // fixed, six decimals, '.' as point
std::string boolToString(bool value);         // "true" / "false"
// Copies ASCII letters and digits; every other byte becomes %XX (upper-case hex). The
// request URLs' own form, stricter than the unreserved set (- . _ ~ are encoded too).
std::string percentEncode(const std::string& text);

}  // namespace calder
