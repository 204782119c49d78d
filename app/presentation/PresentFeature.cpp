/*
 * Fills a feature's conditions from its configuration dictionary and decides whether its toast may
 * be shown at this moment. Loading leaves a default in place where an entry is missing, and for
 * dates, hours and versions that default means the matching code skips the test. match runs the
 * common checks first and asks the overridable matchSpecial only if they pass. The clock, the
 * history record and the host's settings are consulted afresh on each match, so the answer can
 * change without a new load.
 */
#include "app/presentation/PresentFeature.h"

#include <cmath>

#include "app/presentation/PelhamLog.h"
#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace {

// Numbers and dates must be written as text in the element too; an entry of another kind counts as
// absent.
std::optional<std::string> featureText(const platform::Value& d, const char* key) {
    if (d[key].isString()) return d[key].stringValue();
    return std::nullopt;
}

// "yyyy-MM-dd-HH" in the device's zone; a text that does not fit stores 0, a real (long
// past) instant: the feature's window behaves as configured, and the load says so.
int32_t dateOf(const std::string& value, const std::string& featureId, const char* name) {
    const platform::DateFormatter formatter("yyyy-MM-dd-HH");
    auto parsed = formatter.parse(value);
    if (!parsed) {
        pelham_log::write("feature " + featureId + ": " + name + " \"" + value +
                          "\" does not fit yyyy-MM-dd-HH and reads as 0");
        // Zero differs from -1, which would mean no bound: as a startDate it holds nothing back,
        // as an expiredDate it has already passed.
        return 0;
    }
    double seconds = std::trunc(*parsed);
    // The range is tested while the value is still a double, because casting one that does not fit
    // int32_t is undefined.
    if (seconds > INT32_MAX || seconds < INT32_MIN) return 0;
    return static_cast<int32_t>(seconds);
}

// Widened to 64 bits so that adding days to a time stamp in matchCommon cannot overflow.
int64_t featureNowSeconds() { return static_cast<int64_t>(std::floor(platform::Clock::now())); }

}  // namespace

// Meant for a fresh object: a second call would keep the numbers it does not find but clear the
// optional texts.
void PresentFeature::generateWithDictonary(const platform::Value& d) {
    using namespace pelham_text;
    // Read first, since the log messages further down name the feature by it.
    if (auto v = featureText(d, "fid")) featureId = *v;
    if (auto v = featureText(d, "initialPromptDays")) initialPromptDays = intValue(*v);
    if (auto v = featureText(d, "promptInterval")) promptInterval = static_cast<float>(doubleValue(*v));
    if (auto v = featureText(d, "promptTimes")) promptTimes = intValue(*v);
    if (auto v = featureText(d, "priority")) {
        std::string p = lowercase(*v);
        // An unknown word falls back to Normal, just as an unknown setting type below falls back
        // to Bool.
        priority = p == "high" ? High : p == "realtime" ? Realtime : Normal;
    }
    dependencySettingKey = featureText(d, "dependencySettingKey");
    if (auto v = featureText(d, "dependencySettingType")) {
        std::string t = lowercase(*v);
        dependencySettingType = t == "string" ? String : t == "int" ? Int : Bool;
    } else {
        // The key takes effect only together with its type.
        dependencySettingKey.reset();
    }
    dependencySettingValue = featureText(d, "dependencySettingValue");
    if (auto v = featureText(d, "startDate")) startDate = dateOf(*v, featureId, "startDate");
    if (auto v = featureText(d, "expiredDate")) expiredDate = dateOf(*v, featureId, "expiredDate");
    if (auto v = featureText(d, "startHour")) startHour = intValue(*v);
    if (auto v = featureText(d, "endHour")) endHour = intValue(*v);
    startSelfVersion = featureText(d, "startSelfVersion");
    endSelfVersion = featureText(d, "endSelfVersion");
    // The hour window does not wrap past midnight: such a feature never matches.
    if (startHour != -1 && endHour != -1 && startHour > endHour)
        pelham_log::write("feature " + featureId + ": startHour " + std::to_string(startHour) + " is above endHour " +
                          std::to_string(endHour) + "; the feature never matches");
}

bool PresentFeature::match(const std::string* key) const { return matchCommon() && matchSpecial(key); }

bool PresentFeature::matchSpecial(const std::string*) const { return true; }

std::string PresentFeature::applicationVersion() {
    const std::string path = platform::Files::pathForResource("Info.plist");
    if (path.empty()) return "";
    auto info = platform::PropertyList::readFile(path);
    if (!info || !(*info)["CFBundleShortVersionString"].isString()) return "";
    return (*info)["CFBundleShortVersionString"].stringValue();
}

// The caller must have checked that dependencySettingKey is set, as it is dereferenced here
// unchecked. Without a host delegate the condition fails.
bool PresentFeature::matchDependency() const {
    auto info = PresentationSystem::sharedInstance()->nativeAppInfoDelegate();
    if (!info) return false;
    const std::string& key = *dependencySettingKey;
    switch (dependencySettingType) {
    case String: {
        auto value = info->getStringSetting(key);
        return dependencySettingValue && value && *value == *dependencySettingValue;
    }
    case Int:
        return dependencySettingValue && info->getIntSetting(key) == pelham_text::intValue(*dependencySettingValue);
    default: {
        bool setting = info->getBoolSetting(key);
        // With no value configured, the setting itself has to be on.
        if (!dependencySettingValue) return setting;
        return setting == pelham_text::boolValue(*dependencySettingValue);
    }
    }
}

bool PresentFeature::matchCommon() const {
    auto system = PresentationSystem::sharedInstance();
    // The lookup creates a missing record, so null here means an empty featureId or that no set of
    // histories is installed yet.
    auto history = system->getHistoryManager()->getHistoryWithFeatureId(featureId);
    if (!history) return false;
    if (history->getIsClear()) return false;
    const int64_t now = featureNowSeconds();
    // Both date bounds are inclusive: a match is still possible in the very second of startDate or
    // expiredDate.
    if (startDate != -1 && now < startDate) return false;
    if (expiredDate != -1 && now > expiredDate) return false;

    const int hour = platform::Calendar::components(platform::Clock::now(), platform::TimeZone::device()).hour;
    // The end hour is exclusive: 9 and 18 match from 9:00 to 17:59.
    if (startHour != -1 && hour < startHour) return false;
    if (endHour != -1 && hour >= endHour) return false;

    if (startSelfVersion || endSelfVersion) {
        // A package without a version text passes both bounds.
        const std::string version = applicationVersion();
        if (!version.empty() && startSelfVersion && pelham_text::compareNumeric(version, *startSelfVersion) < 0)
            return false;
        if (!version.empty() && endSelfVersion && pelham_text::compareNumeric(version, *endSelfVersion) > 0)
            return false;
    }

    if (dependencySettingKey && !matchDependency()) return false;

    const int32_t shown = history->getAlreadyPresentTimes();
    if (promptTimes != -1 && shown >= promptTimes) return false;
    // A first showing waits from the install time if the host knows it, otherwise from the
    // record's time stamp, which is 0 in a new record and survives a reset. Installed at 1000000
    // with initialPromptDays 2, the feature matches from 1172800 on.
    if (shown == 0) {
        int64_t reference = history->getLastPresentTimeStamp();
        if (auto info = system->nativeAppInfoDelegate())
            if (auto installed = info->getFirstInstallTimestamp()) reference = *installed;
        return now >= reference + static_cast<int64_t>(initialPromptDays) * 86400;
    }
    // Fractions of a day work: 0.5 gives 43200 seconds, and more than that must have gone by since
    // the last showing.
    const auto interval = static_cast<int64_t>(promptInterval * 86400.0f);
    return now > history->getLastPresentTimeStamp() + interval;
}
