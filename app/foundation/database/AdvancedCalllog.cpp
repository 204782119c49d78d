#include "app/foundation/database/AdvancedCalllog.h"

#include <unistd.h>

#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace {
// The file is read, changed and written back from several threads.
platform::Mutex gSettingsMutex;
}  // namespace

std::string AdvancedCalllog::advancedSettingPath() {
    return platform::Files::join(platform::Files::documentsDirectory(), "advancedSetting.plist");
}

void AdvancedCalllog::addAdvancedSettingForKey(const platform::Value& value, const std::string& key) {
    addAdvancedSettings({{key, value}});
}

void AdvancedCalllog::addAdvancedSettings(const platform::Value::Dictionary& values) {
    platform::MutexLock lock(gSettingsMutex);
    const std::string path = advancedSettingPath();
    platform::Value dictionary = platform::Value(platform::Value::Dictionary());
    // A damaged file is kept aside; what can be read of it stays.
    if (auto stored = platform::PropertyList::readStore(path).value; stored && stored->isDictionary())
        dictionary = *stored;
    bool changed = false;
    for (const auto& [key, value] : values) {
        if (value.isNull()) continue;
        auto& slot = dictionary.mutableDictionary()[key];
        if (slot == value) continue;
        slot = value;
        changed = true;
    }
    // A file that already holds every value is left as it is: each write waits for the disk.
    if (!changed) return;
    if (!platform::Files::exists(path) || ::access(path.c_str(), W_OK) == 0)
        (void)platform::PropertyList::writeStore(
            path, dictionary);  // best effort: the mark is written again at the next sync
}

std::string AdvancedCalllog::getZVDialerDBPath() {
    return platform::Files::join(platform::Files::documentsDirectory(), "data.sqlite");
}

void AdvancedCalllog::prepare() {
    addAdvancedSettings({{"ADVANCED_SETTING_LATEST_TWEAK_VERSION", platform::Value("4580")},
                         {"ADVANCED_SETTING_USE_NETWORK_SMART_EYE", platform::Value(true)}});
}

void AdvancedCalllog::reportVersion() {
    const int version = getAdvancedTweakVersion();
    if (version == -1) return;
    auto analytics = ZVAnalyticManager::sharedManager();
    analytics->logEvent("EV_LAUNCH_WITH_TWEAK");
    analytics->logEventAttributes("EV_LAUNCH_WITH_TWEAK", {{"TWEAK_VERSION", std::to_string(version)}});
}
