#pragma once
// The library's own JSON writer: number text, UTF-8 written as it is, object
// members in byte-wise key order, no spaces.
#include <string>

namespace Json {
class Value;
}

namespace calder {

// A double as "%#.16g" with the fraction's trailing zeros and a bare decimal
// point removed; an exponent form is kept whole. Non-finite values are null.
std::string formatJsonNumber(double value);

// Appends the compact text of the value (no trailing line end).
void writeJson(const Json::Value& value, std::string& out);

}  // namespace calder
