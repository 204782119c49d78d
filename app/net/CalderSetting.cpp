/*
 * Stores and fetches the service library's settings in one of two places. Both set and get let
 * isSecretKey pick the place, so a value is looked up where it was written.
 */
#include "app/net/CalderSetting.h"

#include "calder/Request.h"
#include "platform/base/Log.h"
#include "platform/foundation/SecretStore.h"
#include "app/foundation/UserDefaultsCatalogue.h"

std::string CalderSetting::prefixedKey(const std::string& key) {
    return std::string(CALDER_SETTING_PREFIX) + "_" + key;
}

bool CalderSetting::isSecretKey(const std::string& key) {
    return key == calder::kCookieKey || key == calder::kSecretKey;
}

void CalderSetting::set(const std::string& key, const std::string& value) {
    if (isSecretKey(key)) {
        // The log line names neither key nor value, and the caller gets no result, so a failed
        // store shows only in the log.
        if (!platform::SecretStore::set(prefixedKey(key), value))
            platform::logf(platform::LogLevel::Error, "service setting: a secret could not be stored\n");
        return;
    }
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCalderSetting, key, value);
    UserDefaultsCatalogue::synchronize();
}

std::string CalderSetting::get(const std::string& key) {
    // A missing entry reads as an empty string, just like a stored empty one.
    if (isSecretKey(key)) return platform::SecretStore::get(prefixedKey(key)).value_or(std::string());
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCalderSetting, key).value_or(std::string());
}
