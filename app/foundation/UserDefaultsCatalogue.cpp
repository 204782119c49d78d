
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"

namespace UserDefaultsCatalogue {

bool read(const UserDefaultsKeyBool& key) {
    return UserDefaultsManager::boolValueForKeyDefaultValue(key.name, key.fallback);
}

int32_t read(const UserDefaultsKeyInt& key) {
    return UserDefaultsManager::intValueForKeyDefaultValue(key.name, key.fallback);
}

std::optional<std::string> read(const UserDefaultsKeyText& key) { return UserDefaultsManager::stringForKey(key.name); }

std::optional<long long> timeMsFromStored(const platform::Value& stored, bool* rewrite) {
    long long value = 0;
    bool asText = false;
    if (stored.isString()) {
        const std::string& text = stored.stringValue();
        if (text.empty()) return std::nullopt;
        char* end = nullptr;
        errno = 0;
        value = std::strtoll(text.c_str(), &end, 10);
        if (end == text.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
        asText = true;
    } else if (stored.isNumber()) {
        const double number = stored.doubleValue();
        if (!std::isfinite(number) || std::fabs(number) > 9e15) return std::nullopt;
        value = std::llround(number);
    } else {
        return std::nullopt;
    }
    const bool seconds = value > 0 && value < 100000000000LL;
    if (seconds) value *= 1000;
    if (rewrite) *rewrite = seconds || !asText;
    return value;
}

}  // namespace UserDefaultsCatalogue
