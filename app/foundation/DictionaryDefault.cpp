/*
 * Tests for the key before reading, so the default stands in for an absent entry and not for one
 * with an unexpected type.
 */
#include "app/foundation/DictionaryDefault.h"

namespace DictionaryDefault {

platform::Value objectForKeyWithDefaultValue(const platform::Value& dictionary, const std::string& key,
                                             const platform::Value& defaultValue) {
    if (!dictionary.contains(key)) return defaultValue;
    return dictionary[key];
}

bool objectForKeyWithDefaultBoolValue(const platform::Value& dictionary, const std::string& key, bool defaultValue) {
    // Presence decides, not truth: a stored false wins over a default of true.
    if (!dictionary.contains(key)) return defaultValue;
    return dictionary[key].boolValue();
}

}  // namespace DictionaryDefault
