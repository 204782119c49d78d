#pragma once
// Reading a dictionary entry with a fall-back value.
#include <string>

#include "platform/foundation/Value.h"

namespace DictionaryDefault {

// The entry under the key, or the default when the dictionary has none; no type check.
platform::Value objectForKeyWithDefaultValue(const platform::Value& dictionary, const std::string& key,
                                             const platform::Value& defaultValue);
// When an entry exists, its own bool value (numbers and strings both answer); else the
// default.
bool objectForKeyWithDefaultBoolValue(const platform::Value& dictionary, const std::string& key, bool defaultValue);

}  // namespace DictionaryDefault
