#pragma once
// How page commands read the values pages send.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// The integer reading: a number gives its integer part; a text the number written at its
// start (leading spaces and a sign allowed), 0 when it starts with no digit; anything else 0.
int64_t pageInteger(const platform::Value& value);
// The text of a text value; nothing for any other kind.
std::optional<std::string> pageText(const platform::Value& value);
// A key of a key-value object (null when absent or when the value is no object).
platform::Value pageMember(const platform::Value& object, const std::string& key);
// A JSON object text (or an object) as an object; an empty one for anything else.
platform::Value::Dictionary parsedPageObject(const platform::Value& data);
// Data that is missing or an object with no keys.
bool pageDataEmpty(const platform::Value& data);
