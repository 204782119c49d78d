#pragma once
// The service-request library's setting store. Every key is kept under
// "<CALDER_SETTING_PREFIX>_<key>"; the session cookie and the secret are secrets and
// live in the device's secret store, any other key in the standard user defaults.
#include "calder/HostInterfaces.h"

inline constexpr const char* CALDER_SETTING_PREFIX = "CALDER_SETTING";

class CalderSetting : public calder::ISetting {
public:
    void set(const std::string& key, const std::string& value) override;
    std::string get(const std::string& key) override;

    static std::string prefixedKey(const std::string& key);
    static bool isSecretKey(const std::string& key);
};
