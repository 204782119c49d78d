#pragma once
// Value equality that accepts nil, and URL encoding.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class BasicUtil {
public:
    // YES when both are null; NO when one is; strings by text, numbers by value (1 equals
    // 1.0), anything else by general equality.
    static bool objectEqualTo(const platform::Value& a, const platform::Value& b);
    // Percent-encoding of the UTF-8 text for a URL query value: every character except
    // letters, digits, "-", ".", "_" and "~" is escaped. Nil encodes as "".
    static std::string urlEncode(const std::optional<std::string>& text);
};
