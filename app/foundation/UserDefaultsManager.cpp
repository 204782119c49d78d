/*
 * Reads and writes typed values in the standard user defaults, falling back to a caller's default
 * when a key is absent or holds the wrong kind of value. The typed readers end in lookup, which
 * fetches the entry, unpacks archived data and compares its kind with that of the default. The
 * typed setters go through setObjectForKey, which stores simple values directly and packs the
 * others into a keyed archive. The two sides must agree on that format: what a setter archives,
 * lookup has to recognise as data and unarchive. No state is kept here; the shared store holds
 * everything.
 */
#include "app/foundation/UserDefaultsManager.h"

#include <cstdio>

#include "app/foundation/ZVSafe.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

using platform::UserDefaults;
using Value = platform::Value;

namespace {
std::shared_ptr<UserDefaults> store() { return UserDefaults::standard(); }

// The kinds of the type check, in the order they are tried; -1 for none of them.
int kindOf(const Value& v) {
    if (v.isNumber()) return 0;
    if (v.isDate()) return 1;
    if (v.isString()) return 2;
    if (v.isArray()) return 3;
    if (v.isDictionary()) return 4;
    if (v.isData()) return 5;
    return -1;
}
}  // namespace

bool UserDefaultsManager::knownTypeObjectMathesWithDefaultValue(const Value& object, const Value& defaultValue) {
    // A null default places no demand on the kind, which is how objectForKey accepts whatever is
    // stored.
    if (object.isNull() || defaultValue.isNull()) return true;
    int kind = kindOf(defaultValue);
    // A default of no listed kind also accepts everything, while an object of no listed kind fails
    // against a listed one. For example, a string default gives 2 and a stored number gives 0, so
    // the pair is rejected.
    return kind < 0 || kindOf(object) == kind;
}

// An empty result covers a missing key, data that unarchives to null and a value of the wrong
// kind; callers can't tell these apart.
std::optional<Value> UserDefaultsManager::lookup(const std::string& key, const Value& defaultValue) {
    Value v = store()->objectForKey(key);
    if (v.isNull()) return std::nullopt;
    // Data is taken for an archive unless the caller's default is data itself. This must come
    // before the kind check: a stored array arrives as data, kind 5, and matches an array default,
    // kind 3, only once unpacked.
    if (v.isData() && !defaultValue.isData()) {
        v = ZVSafe::safelyUnarchiveObjectWithData(v.dataValue());
        if (v.isNull()) return std::nullopt;
    }
    if (!knownTypeObjectMathesWithDefaultValue(v, defaultValue)) return std::nullopt;
    return v;
}

Value UserDefaultsManager::objectForKeyDefaultValue(const std::string& key, const Value& defaultValue) {
    return lookup(key, defaultValue).value_or(defaultValue);
}

bool UserDefaultsManager::boolValueForKeyDefaultValue(const std::string& key, bool defaultValue) {
    auto v = lookup(key, Value(defaultValue));
    // The test is on the optional, not on the value in it, so a stored false is returned even when
    // the default is true.
    return v ? v->boolValue() : defaultValue;
}

int32_t UserDefaultsManager::intValueForKeyDefaultValue(const std::string& key, int32_t defaultValue) {
    // kindOf doesn't separate integers from floating-point numbers, so any stored number passes
    // and intValue converts it.
    auto v = lookup(key, Value(defaultValue));
    return v ? v->intValue() : defaultValue;
}

float UserDefaultsManager::floatValueForKeyDefaultValue(const std::string& key, float defaultValue) {
    auto v = lookup(key, Value(defaultValue));
    return v ? v->floatValue() : defaultValue;
}

double UserDefaultsManager::doubleValueForKeyDefaultValue(const std::string& key, double defaultValue) {
    auto v = lookup(key, Value(defaultValue));
    return v ? v->doubleValue() : defaultValue;
}

std::optional<std::string> UserDefaultsManager::stringForKeyDefaultValue(
    const std::string& key, const std::optional<std::string>& defaultValue) {
    // Without a default there is no kind to compare with, so the plain reader supplies one. It
    // calls lookup directly, so the two don't recurse. With a default, the result is never empty.
    if (!defaultValue) return stringForKey(key);
    auto v = lookup(key, Value(*defaultValue));
    return v ? v->stringValue() : *defaultValue;
}

std::optional<double> UserDefaultsManager::dateForKeyDefaultValue(const std::string& key,
                                                                  const std::optional<double>& defaultValue) {
    if (!defaultValue) return dateForKey(key);
    auto v = lookup(key, Value::date(*defaultValue));
    return v ? v->dateValue() : *defaultValue;
}

std::optional<Value::Array> UserDefaultsManager::arrayForKeyDefaultValue(
    const std::string& key, const std::optional<Value::Array>& defaultValue) {
    if (!defaultValue) return arrayForKey(key);
    auto v = lookup(key, Value(*defaultValue));
    return v ? v->arrayValue() : *defaultValue;
}

std::optional<Value::Dictionary> UserDefaultsManager::dictionaryForKeyDefaultValue(
    const std::string& key, const std::optional<Value::Dictionary>& defaultValue) {
    if (!defaultValue) return dictionaryForKey(key);
    auto v = lookup(key, Value(*defaultValue));
    return v ? v->dictionaryValue() : *defaultValue;
}

Value UserDefaultsManager::objectForKey(const std::string& key) { return objectForKeyDefaultValue(key, Value()); }
bool UserDefaultsManager::boolValueForKey(const std::string& key) { return boolValueForKeyDefaultValue(key, false); }
bool UserDefaultsManager::isKeyFlagged(const std::string& key) { return boolValueForKeyDefaultValue(key, false); }
int32_t UserDefaultsManager::intValueForKey(const std::string& key) { return intValueForKeyDefaultValue(key, 0); }
float UserDefaultsManager::floatValueForKey(const std::string& key) { return floatValueForKeyDefaultValue(key, 0.0f); }
double UserDefaultsManager::doubleValueForKey(const std::string& key) {
    return doubleValueForKeyDefaultValue(key, 0.0);
}

// The readers without a default ask with a marker of the wanted kind and answer nothing
// when the marker would come back: only a stored value of that kind is returned.
std::optional<std::string> UserDefaultsManager::stringForKey(const std::string& key) {
    // The marker only lends its kind. lookup never returns it, so even a stored string with the
    // same text is reported as found.
    auto v = lookup(key, Value("r9yfuwhio"));
    if (!v) return std::nullopt;
    return v->stringValue();
}

std::optional<double> UserDefaultsManager::dateForKey(const std::string& key) {
    // The current time serves only to make a date value and never reaches the caller.
    auto v = lookup(key, Value::date(platform::Clock::now()));
    if (!v) return std::nullopt;
    return v->dateValue();
}

std::optional<Value::Array> UserDefaultsManager::arrayForKey(const std::string& key) {
    // A stored empty array comes back as an empty array, distinct from the empty optional for a
    // missing key.
    auto v = lookup(key, Value(Value::Array{}));
    if (!v) return std::nullopt;
    return v->arrayValue();
}

std::optional<Value::Dictionary> UserDefaultsManager::dictionaryForKey(const std::string& key) {
    auto v = lookup(key, Value(Value::Dictionary{}));
    if (!v) return std::nullopt;
    return v->dictionaryValue();
}

void UserDefaultsManager::setObjectForKey(const Value& value, const std::string& key) {
    // Setting null deletes the entry, so later reads fall back to their defaults.
    if (value.isNull()) {
        store()->removeObjectForKey(key);
        return;
    }
    if (value.isNumber() || value.isString() || value.isDate()) {
        store()->setObjectForKey(value, key);
        return;
    }
    // Arrays, dictionaries, data and records go in as the data of their keyed archive.
    auto archive = platform::KeyedArchive::archive(value);
    // When archiving fails, the store isn't touched: an earlier value under the key stays, and the
    // caller learns of it only through the log.
    if (!archive) {
        platform::logf(platform::LogLevel::Warning, "user defaults: cannot archive the value for %s\n", key.c_str());
        return;
    }
    store()->setObjectForKey(Value(std::move(*archive)), key);
}

void UserDefaultsManager::setBoolValueForKey(bool value, const std::string& key) { setObjectForKey(Value(value), key); }
void UserDefaultsManager::setIntValueForKey(int32_t value, const std::string& key) {
    setObjectForKey(Value(value), key);
}
void UserDefaultsManager::setFloatValueForKey(float value, const std::string& key) {
    setObjectForKey(Value(value), key);
}
void UserDefaultsManager::setDoubleValueForKey(double value, const std::string& key) {
    setObjectForKey(Value(value), key);
}
// A flag is a stored true. isKeyFlagged reads an absent key as false, so removing the key clears
// the flag.
void UserDefaultsManager::setFlagKey(const std::string& key) { setBoolValueForKey(true, key); }
void UserDefaultsManager::removeObjectForKey(const std::string& key) { store()->removeObjectForKey(key); }
// None of the setters calls this, so callers that need it must do so after their writes.
void UserDefaultsManager::synchronize() { store()->synchronize(); }
