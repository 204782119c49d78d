/*
 * Reads the loosely typed values that pages send as integers, texts or objects, and gives 0,
 * nothing, null or an empty object where the kind does not fit. The functions share no state and
 * do not call each other, so they can be used in any order.
 */
#include "app/web/PageValues.h"

#include <cmath>
#include <limits>

#include "platform/foundation/Json.h"

using platform::Value;

int64_t pageInteger(const Value& value) {
    if (value.isBool() || value.isInteger()) return value.integerValue();
    if (value.isReal()) {
        const double d = std::trunc(value.doubleValue());
        // NaN and both infinities give 0 here, before the range checks that would otherwise clamp
        // an infinity.
        if (!std::isfinite(d)) return 0;
        // Casting a double outside the int64_t range is undefined, so from 9.2e18 up, just below
        // the real limit, the result is the limit itself.
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    if (!value.isString()) return 0;
    const std::string& s = value.stringValue();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool negative = false;
    // The sign is consumed only once: " -12px" gives -12, while "--5" stops at the second sign and
    // gives 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Checked before the multiplication: an n of up to 922337203685477579 can take any further
        // digit without overflowing.
        if (n > (std::numeric_limits<int64_t>::max() - 9) / 10)
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        n = n * 10 + (s[i] - '0');
    }
    return negative ? -n : n;
}

std::optional<std::string> pageText(const Value& value) {
    if (value.isString()) return value.stringValue();
    return std::nullopt;
}

Value pageMember(const Value& object, const std::string& key) {
    if (!object.isDictionary()) return Value();
    const auto& d = object.dictionaryValue();
    auto it = d.find(key);
    return it == d.end() ? Value() : it->second;
}

Value::Dictionary parsedPageObject(const Value& data) {
    // An object sent as it is reads the same.
    if (data.isDictionary()) return data.dictionaryValue();
    if (!data.isString()) return {};
    auto v = platform::Json::parse(data.stringValue());
    if (v && v->isDictionary()) return v->dictionaryValue();
    return {};
}

bool pageDataEmpty(const Value& data) { return !data.isDictionary() || data.dictionaryValue().empty(); }
