/*
 * Reads typed fields out of a parsed JSON value without failing on bad input. The readers look the
 * key up through field(), which answers a shared null for a missing key or a non-object, and then
 * check the type.
 */
#include "app/localservices/JsonFields.h"

#include <cctype>
#include <limits>

using platform::Value;

namespace JsonFields {

// The reference points into json or at the static null, so json must outlive it.
const Value& field(const Value& json, std::string_view key) {
    static const Value null;
    if (!json.isDictionary()) return null;
    const auto& d = json.dictionaryValue();
    auto it = d.find(key);
    return it == d.end() ? null : it->second;
}

std::optional<std::string> text(const Value& json, std::string_view key) {
    const Value& v = field(json, key);
    if (!v.isString()) return std::nullopt;
    return v.stringValue();
}

std::optional<int64_t> integer(const Value& json, std::string_view key) {
    const Value& v = field(json, key);
    if (!v.isInteger() && !v.isReal()) return std::nullopt;
    return v.integerValue();
}

// Text always gives a number: "12 km" reads as 12 and "abc" as 0. Only other types can leave the
// result absent.
std::optional<int64_t> numberOrText(const Value& json, std::string_view key) {
    const Value& v = field(json, key);
    if (v.isString()) return leadingInteger(v.stringValue());
    return integer(json, key);
}

// Text is not interpreted, so the string "true" gives false.
bool flag(const Value& json, std::string_view key) {
    const Value& v = field(json, key);
    if (v.isBool()) return v.boolValue();
    if (v.isInteger() || v.isReal()) return v.doubleValue() != 0;
    return false;
}

int64_t leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    // Keeps the next step in range: a value no greater than the cap, times ten plus 9, still fits
    // in 64 bits.
    const int64_t cap = std::numeric_limits<int64_t>::max() / 10 - 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value > cap) break;  // saturates instead of overflowing
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

const Value::Array* array(const Value& json, std::string_view key) {
    const Value& v = field(json, key);
    return v.isArray() ? &v.arrayValue() : nullptr;
}

const Value& object(const Value& json, std::string_view key) {
    static const Value null;
    const Value& v = field(json, key);
    return v.isDictionary() ? v : null;
}

}  // namespace JsonFields
