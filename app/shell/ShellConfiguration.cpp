/*
 * Keeps one process-wide settings record behind a single mutex. Getters hand out copies made under
 * the lock and setters replace fields under it, so no caller holds a reference into the shared
 * record.
 */
#include "app/shell/ShellConfiguration.h"

#include "platform/base/Mutex.h"

namespace {

struct Settings {
    std::string analyticsAppKey = "5a191421c9daaaf8971264f4";
    std::string conversionId = "966524102";
    std::string conversionLabel = "Zl4mCIrPlGUQxqr1zAM";
    std::vector<std::string> proxies = {"127.0.0.1", "127.0.0.2"};
};

platform::Mutex gConfigurationMutex;
Settings gSettings GUARDED_BY(gConfigurationMutex);

}  // namespace

// Must be a getter's whole body, since it declares the lock and returns. The copy is made before
// the lock is released.
#define SHELL_GET(field)                           \
    platform::MutexLock lock(gConfigurationMutex); \
    return gSettings.field

std::string ShellConfiguration::analyticsAppKey() { SHELL_GET(analyticsAppKey); }
void ShellConfiguration::setAnalyticsAppKey(const std::string& key) {
    platform::MutexLock lock(gConfigurationMutex);
    gSettings.analyticsAppKey = key;
}
std::string ShellConfiguration::conversionId() { SHELL_GET(conversionId); }
std::string ShellConfiguration::conversionLabel() { SHELL_GET(conversionLabel); }
// Both fields change under one lock, so no getter runs between the two writes.
void ShellConfiguration::setConversion(const std::string& id, const std::string& label) {
    platform::MutexLock lock(gConfigurationMutex);
    gSettings.conversionId = id;
    gSettings.conversionLabel = label;
}
std::vector<std::string> ShellConfiguration::defaultProxyAddresses() { SHELL_GET(proxies); }
void ShellConfiguration::setDefaultProxyAddresses(std::vector<std::string> addresses) {
    platform::MutexLock lock(gConfigurationMutex);
    gSettings.proxies = std::move(addresses);
}
void ShellConfiguration::resetToDefaults() {
    platform::MutexLock lock(gConfigurationMutex);
    // The defaults are Settings' member initialisers, so a new field is reset here too.
    gSettings = Settings{};
}

#undef SHELL_GET
