#pragma once
// Every key of the settings record (appSettingsData.plist), each with its kind, declared once
// and named nowhere else (build_checks.user_defaults_read_through_catalogue fails on a
// switch's or choice's key name in quotes elsewhere). The names are those earlier runs and
// the packaged copy wrote. A settings row that names its key at run time passes the entry's
// name; the record's settingValueForKey and setSettingValueForKey take it.

// A switch, stored as a boolean.
struct AppSettingKeyBool {
    const char* name;
};
// A choice, stored as an integer.
struct AppSettingKeyInt {
    const char* name;
};
// A text the package fills and the application only reads.
struct AppSettingKeyText {
    const char* name;
};

namespace AppSettingsKeys {

// The second language of the contact search.
inline constexpr AppSettingKeyInt kSecondaryLanguage{"SecondaryLanguage"};
// What a tap, a left and a right slide on a list item do (a list action, 0...3).
inline constexpr AppSettingKeyInt kListOnClick{"ListOnClick"};
inline constexpr AppSettingKeyInt kListSwipeLeft{"ListSwipeLeft"};
inline constexpr AppSettingKeyInt kListSwipeRight{"ListSwipeRight"};

inline constexpr AppSettingKeyBool kDialTone{"DialTone"};
inline constexpr AppSettingKeyBool kCallConfirm{"CallConfirm"};
inline constexpr AppSettingKeyBool kSlideConfirm{"SlideConfirm"};
inline constexpr AppSettingKeyBool kFormatPhoneNumbers{"FormatPhoneNumbers"};
inline constexpr AppSettingKeyBool kDisplayLocation{"DisplayLocation"};
inline constexpr AppSettingKeyBool kSynchronizeProfiles{"SynchronizeProfiles"};
// Read as off while kSynchronizeProfiles is off.
inline constexpr AppSettingKeyBool kPopulatePhotos{"PopulatePhotos"};
inline constexpr AppSettingKeyBool kAvailability{"Availability"};
// Read as off while kAvailability is off.
inline constexpr AppSettingKeyBool kReminderTone{"ReminderTone"};
inline constexpr AppSettingKeyBool kReminderVibrate{"ReminderVibrate"};
inline constexpr AppSettingKeyBool kSmartEye{"SmartEye"};
inline constexpr AppSettingKeyBool kVibrateWhenDialConnected{"VibrateWhenDialConnected"};
inline constexpr AppSettingKeyBool kVibrateWhenDialDisconnected{"VibrateWhenDialDisconnected"};
// Stored without an announcement.
inline constexpr AppSettingKeyBool kShareToSina{"ShareToSina"};

// The package's texts (their names are common words and text keys too, so the check leaves
// them alone).
inline constexpr AppSettingKeyText kVersion{"Version"};
inline constexpr AppSettingKeyText kDate{"Date"};
inline constexpr AppSettingKeyText kPrivacyStatement{"PrivacyStatement"};
inline constexpr AppSettingKeyText kChangeLog{"ChangeLog"};
inline constexpr AppSettingKeyText kFAQ{"FAQ"};

}  // namespace AppSettingsKeys
