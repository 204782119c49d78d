#pragma once
// The condition half of a configured presentation: time window, hour of day, the
// application's version, a host setting, and how often and how recently its toast was
// shown. Read once per load; what changes between two matches lives in the history
// record and the host's settings.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class PresentFeature {
public:
    enum Priority : int { Normal = 0, High = 1, Realtime = 2 };
    enum SettingType : int { Bool = 0, Int = 1, String = 2 };

    virtual ~PresentFeature() = default;
    // Sets the common fields from the feature element's dictionary.
    void generateWithDictonary(const platform::Value& dictionary);

    // matchCommon, then matchSpecial with the key (null for the lookups of one toast).
    bool match(const std::string* key) const;
    bool matchCommon() const;
    virtual bool matchSpecial(const std::string* key) const;

    // The application's short version, from the package's information file ("" when
    // the package has none).
    static std::string applicationVersion();

    std::string featureId;  // "" when the element has no `fid`
    int initialPromptDays = 0;
    float promptInterval = 1.0f;  // days
    int promptTimes = 1;          // -1: no limit
    int priority = Normal;
    std::optional<std::string> dependencySettingKey;
    int dependencySettingType = Bool;
    std::optional<std::string> dependencySettingValue;
    int32_t startDate = -1;  // seconds since 1970; -1: none
    int32_t expiredDate = -1;
    int startHour = -1;
    int endHour = -1;
    std::optional<std::string> startSelfVersion;
    std::optional<std::string> endSelfVersion;

private:
    bool matchDependency() const;
};
