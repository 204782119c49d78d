/*
 * Ties a marker to one stored setting: shouldShow compares the stored value with the expected one,
 * and remove writes that value so the same comparison then hides the marker.
 */
#include "app/shell/settings/UserSettingHighlightTip.h"

#include "app/foundation/BasicUtil.h"
#include "app/foundation/UserDefaultsManager.h"

UserSettingHighlightTip::UserSettingHighlightTip(const std::string& userSetting, const platform::Value& expectedValue)
    : key_(userSetting), expectedValue_(expectedValue) {}

bool UserSettingHighlightTip::shouldShow() const {
    const platform::Value stored = UserDefaultsManager::objectForKey(key_);
    // With true expected, an absent value or false shows the marker and a stored true hides it.
    return stored.isNull() || !BasicUtil::objectEqualTo(stored, expectedValue_);
}

void UserSettingHighlightTip::remove() {
    UserDefaultsManager::setObjectForKey(expectedValue_, key_);
    detach();
}
