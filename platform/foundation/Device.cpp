/*
 * Keeps the phone's settings in one process-wide struct behind one mutex. Getters copy a value out
 * under the lock; setters write it under the same lock and move a generation counter. The three
 * folder settings start empty and are worked out from the environment or a built-in path on first
 * read. Code that derives something from the settings can remember the number from
 * deviceSettingsGeneration() and derive again once it differs; it should read the number before
 * the settings, so that a change in between shows up as a newer number.
 */
#include "platform/foundation/Device.h"
#include "platform/foundation/DeviceGeneration.h"

#include <atomic>
#include <cstdlib>
#include "platform/base/Mutex.h"

#ifndef DIALER_DEFAULT_RESOURCES_DIR
// Used when neither environment variable in defaultResources() is set. Being relative, it resolves
// against the working directory of the process.
#define DIALER_DEFAULT_RESOURCES_DIR "resources"
#endif
#ifndef DIALER_DEFAULT_PACKAGE_DATA_DIR
#define DIALER_DEFAULT_PACKAGE_DATA_DIR "generated"
#endif

namespace platform {

namespace {
// The member initialisers are the defaults that resetToDefaults() restores. In the three directory
// fields an empty string means "not worked out yet", so a default added there would bypass the
// environment lookup.
struct Settings {
    std::string systemVersion = "8.4";
    std::string machineName = "iPhone6,2";
    std::string systemName = "iPhone OS";
    std::string vendorIdentifier = "0E6B4C2A-7D31-4F58-9A0C-1B2D3E4F5A6B";
    std::string advertisingIdentifier;
    std::string model = "iPhone";
    ScreenProfile screen;
    std::string identifier = "6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8";
    std::string homeDirectory;
    std::string resourcesDirectory;
    std::string packageDataDirectory;
    std::string bundleIdentifier = "com.dialer.app";
    std::string timeZoneName = "Asia/Shanghai";
    std::string localeIdentifier = "zh_CN";
    std::vector<std::string> preferredLanguages{"zh-Hans", "en"};
};

// The `*d` test makes a variable that is set but empty count as unset. With HOME=/home/u and no
// DIALER_DEVICE_DIR the result is /home/u/.dialer/device.
std::string defaultHome() {
    if (const char* d = std::getenv("DIALER_DEVICE_DIR"); d && *d) return d;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.dialer/device";
    return "/tmp/dialer-device";
}

std::string defaultResources() {
    if (const char* d = std::getenv("DIALER_RESOURCES_DIR"); d && *d) return d;
    if (const char* d = std::getenv("DIALER_SOURCE_DIR"); d && *d) return std::string(d) + "/resources";
    return DIALER_DEFAULT_RESOURCES_DIR;
}

std::string defaultPackageData() {
    if (const char* d = std::getenv("DIALER_PACKAGE_DATA_DIR"); d && *d) return d;
    return DIALER_DEFAULT_PACKAGE_DATA_DIR;
}

Mutex g_mutex;
// Atomic so that deviceSettingsGeneration() can poll it without taking g_mutex.
std::atomic<uint64_t> g_generation{0};
// Never destroyed: queues still running while the process exits may read the settings.
Settings& settings() REQUIRES(g_mutex) {
    // The reference may be used only while g_mutex is held, which is why the callers here return
    // copies.
    static Settings* s = new Settings;
    return *s;
}

// The return value is copied before the lock is released, so a concurrent setter cannot change a
// string halfway through the copy.
template <typename T>
T deviceSetting(T Settings::*field) {
    MutexLock lock(g_mutex);
    return settings().*field;
}

// The counter moves after the write and inside the lock, even when the new value equals the old
// one.
template <typename T>
void set(T Settings::*field, const T& value) {
    MutexLock lock(g_mutex);
    settings().*field = value;
    g_generation.fetch_add(1, std::memory_order_release);
}
}  // namespace

std::string Device::systemVersion() { return deviceSetting(&Settings::systemVersion); }
void Device::setSystemVersion(const std::string& v) { set(&Settings::systemVersion, v); }
std::string Device::machineName() { return deviceSetting(&Settings::machineName); }
void Device::setMachineName(const std::string& v) { set(&Settings::machineName, v); }
std::string Device::systemName() { return deviceSetting(&Settings::systemName); }
void Device::setSystemName(const std::string& v) { set(&Settings::systemName, v); }
std::string Device::vendorIdentifier() { return deviceSetting(&Settings::vendorIdentifier); }
void Device::setVendorIdentifier(const std::string& v) { set(&Settings::vendorIdentifier, v); }
std::string Device::advertisingIdentifier() { return deviceSetting(&Settings::advertisingIdentifier); }
void Device::setAdvertisingIdentifier(const std::string& v) { set(&Settings::advertisingIdentifier, v); }
std::string Device::model() { return deviceSetting(&Settings::model); }
void Device::setModel(const std::string& v) { set(&Settings::model, v); }
ScreenProfile Device::screen() { return deviceSetting(&Settings::screen); }
void Device::setScreen(const ScreenProfile& v) { set(&Settings::screen, v); }
std::string Device::identifier() { return deviceSetting(&Settings::identifier); }
void Device::setIdentifier(const std::string& v) { set(&Settings::identifier, v); }

// Check and fill happen under one lock, so concurrent first readers agree on the folder. The fill
// leaves the generation alone, as no earlier read returned anything else. Setting "" makes the
// next read work out the default again.
std::string Device::homeDirectory() {
    MutexLock lock(g_mutex);
    if (settings().homeDirectory.empty()) settings().homeDirectory = defaultHome();
    return settings().homeDirectory;
}
void Device::setHomeDirectory(const std::string& v) { set(&Settings::homeDirectory, v); }

std::string Device::resourcesDirectory() {
    MutexLock lock(g_mutex);
    if (settings().resourcesDirectory.empty()) settings().resourcesDirectory = defaultResources();
    return settings().resourcesDirectory;
}
void Device::setResourcesDirectory(const std::string& v) { set(&Settings::resourcesDirectory, v); }
std::string Device::packageDataDirectory() {
    MutexLock lock(g_mutex);
    if (settings().packageDataDirectory.empty()) settings().packageDataDirectory = defaultPackageData();
    return settings().packageDataDirectory;
}
void Device::setPackageDataDirectory(const std::string& v) { set(&Settings::packageDataDirectory, v); }

std::string Device::bundleIdentifier() { return deviceSetting(&Settings::bundleIdentifier); }
void Device::setBundleIdentifier(const std::string& v) { set(&Settings::bundleIdentifier, v); }
std::string Device::timeZoneName() { return deviceSetting(&Settings::timeZoneName); }
void Device::setTimeZoneName(const std::string& v) { set(&Settings::timeZoneName, v); }
std::string Device::localeIdentifier() { return deviceSetting(&Settings::localeIdentifier); }
void Device::setLocaleIdentifier(const std::string& v) { set(&Settings::localeIdentifier, v); }
std::vector<std::string> Device::preferredLanguages() { return deviceSetting(&Settings::preferredLanguages); }
void Device::setPreferredLanguages(const std::vector<std::string>& v) { set(&Settings::preferredLanguages, v); }

// The folder fields become empty again, so their next read consults the environment afresh.
void Device::resetToDefaults() {
    MutexLock lock(g_mutex);
    settings() = Settings{};
    g_generation.fetch_add(1, std::memory_order_release);
}

uint64_t deviceSettingsGeneration() { return g_generation.load(std::memory_order_acquire); }

}  // namespace platform
