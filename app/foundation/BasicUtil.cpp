/*
 * Compares two values that may be null, and escapes optional text for URLs.
 */
#include "app/foundation/BasicUtil.h"

#include "platform/foundation/Text.h"

bool BasicUtil::objectEqualTo(const platform::Value& a, const platform::Value& b) {
    // Null is settled by these two tests first, so the comparisons below work on two real values.
    if (a.isNull() && b.isNull()) return true;
    if (a.isNull() || b.isNull()) return false;
    if (a.isString() && b.isString()) return a.stringValue() == b.stringValue();
    return a == b;  // numbers compare by value across kinds
}

std::string BasicUtil::urlEncode(const std::optional<std::string>& text) {
    return platform::text::percentEncode(text.value_or(std::string()));
}
