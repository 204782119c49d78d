#pragma once
// The one typed gateway to the application's user defaults (the standard suite). A
// reader states the type it expects by its default value; a stored value of another
// kind counts as missing. Values that are not numbers, strings or dates are stored as
// the data of their keyed archive. Writes are not flushed: call synchronize() when the
// value must be on disk at once.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class UserDefaultsManager {
public:
    using Value = platform::Value;

    // Whatever is stored (archives decoded) when it matches the default's kind, else the
    // default. A data default gets stored data back as it is, undecoded.
    static Value objectForKeyDefaultValue(const std::string& key, const Value& defaultValue);
    static bool boolValueForKeyDefaultValue(const std::string& key, bool defaultValue);
    static int32_t intValueForKeyDefaultValue(const std::string& key, int32_t defaultValue);
    static float floatValueForKeyDefaultValue(const std::string& key, float defaultValue);
    static double doubleValueForKeyDefaultValue(const std::string& key, double defaultValue);
    // A nil (absent) default behaves as the reader without a default.
    static std::optional<std::string> stringForKeyDefaultValue(const std::string& key,
                                                               const std::optional<std::string>& defaultValue);
    static std::optional<double> dateForKeyDefaultValue(const std::string& key,
                                                        const std::optional<double>& defaultValue);
    static std::optional<Value::Array> arrayForKeyDefaultValue(const std::string& key,
                                                               const std::optional<Value::Array>& defaultValue);
    static std::optional<Value::Dictionary> dictionaryForKeyDefaultValue(
        const std::string& key, const std::optional<Value::Dictionary>& defaultValue);

    // Null when nothing is stored or the archive is damaged; no type check.
    static Value objectForKey(const std::string& key);
    static bool boolValueForKey(const std::string& key);
    static bool isKeyFlagged(const std::string& key);
    static int32_t intValueForKey(const std::string& key);
    static float floatValueForKey(const std::string& key);
    static double doubleValueForKey(const std::string& key);
    // Nothing when nothing suitable is stored.
    static std::optional<std::string> stringForKey(const std::string& key);
    static std::optional<double> dateForKey(const std::string& key);
    static std::optional<Value::Array> arrayForKey(const std::string& key);
    static std::optional<Value::Dictionary> dictionaryForKey(const std::string& key);

    // Null removes the key.
    static void setObjectForKey(const Value& value, const std::string& key);
    static void setBoolValueForKey(bool value, const std::string& key);
    static void setIntValueForKey(int32_t value, const std::string& key);
    static void setFloatValueForKey(float value, const std::string& key);
    static void setDoubleValueForKey(double value, const std::string& key);
    static void setFlagKey(const std::string& key);
    static void removeObjectForKey(const std::string& key);
    static void synchronize();

    // Whether the value is of the kind the default asks for (number, date, string, array,
    // dictionary, data, tried in that order); either being null matches.
    static bool knownTypeObjectMathesWithDefaultValue(const Value& object, const Value& defaultValue);

private:
    // The stored value when it passes the checks; nothing when the default would be used.
    [[nodiscard]] static std::optional<Value> lookup(const std::string& key, const Value& defaultValue);
};
