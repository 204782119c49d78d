#pragma once
// Kind-checked reading of the local-services index: a value of the wrong kind reads as
// absent, so one bad field never takes the rest of the document with it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace JsonFields {

// The value under the key when `json` is an object, else null.
const platform::Value& field(const platform::Value& json, std::string_view key);
std::optional<std::string> text(const platform::Value& json, std::string_view key);
// JSON numbers only (not true/false); fractions are cut off.
std::optional<int64_t> integer(const platform::Value& json, std::string_view key);
// A number, or the leading whole number of a text (0 when it has none).
std::optional<int64_t> numberOrText(const platform::Value& json, std::string_view key);
// The truth value: true, or a non-zero number.
bool flag(const platform::Value& json, std::string_view key);
// The leading whole number of a text after spaces, with an optional sign; 0 without one.
int64_t leadingInteger(std::string_view text);
const platform::Value::Array* array(const platform::Value& json, std::string_view key);
// Null unless the value is an object.
const platform::Value& object(const platform::Value& json, std::string_view key);

}  // namespace JsonFields
