#pragma once
// The shared record of the user's application settings (list actions, keypad tone and
// language, call confirmation, vibration, number locations, online caller identification
// and a few more), kept in appSettingsData.plist in the documents folder. At the first use
// in a process the saved values are merged over the packaged copy, so that settings added
// by a newer version get their defaults. Setters change memory only and announce the
// change with N_SETTINGS_ITEM_CHANGED; saveToFile writes the file. The free-call
// switches handled by key live in user defaults.
//
// Used on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

struct AppSettingKeyBool;
struct AppSettingKeyInt;

inline constexpr const char* N_SETTINGS_ITEM_CHANGED = "N_SETTINGS_ITEM_CHANGED";
inline constexpr const char* N_REFRESH_IS_VOIP_ON = "N_REFRESH_IS_VOIP_ON";

class AppSettingsModel {
public:
    static std::shared_ptr<AppSettingsModel> appSettings();

    int secondary_language() const { return secondary_language_; }
    void setSecondary_language(int value);
    bool dial_tone() const { return dial_tone_; }
    void setDial_tone(bool value);
    bool call_confirm() const { return call_confirm_; }
    void setCall_confirm(bool value);
    bool format_phone_numbers() const { return format_phone_numbers_; }
    void setFormat_phone_numbers(bool value);
    bool display_location() const { return display_location_; }
    void setDisplay_location(bool value);
    bool synchronize_profiles() const { return synchronize_profiles_; }
    void setSynchronize_profiles(bool value);
    // NO while synchronize_profiles is off.
    bool populate_photos() const;
    void setPopulate_photos(bool value);
    bool availability() const { return availability_; }
    void setAvailability(bool value);
    // NO while availability is off.
    bool reminder_tone() const;
    void setReminder_tone(bool value);
    bool reminder_vibrate() const;
    void setReminder_vibrate(bool value);
    bool smart_eye() const { return smart_eye_; }
    // Also mirrored into the call-history add-on's settings.
    void setSmart_eye(bool value);
    bool vibrate_when_connected() const { return vibrate_when_connected_; }
    void setVibrate_when_connected(bool value);
    bool vibrate_when_disconnected() const { return vibrate_when_disconnected_; }
    void setVibrate_when_disconnected(bool value);
    int listClick() const { return listClick_; }
    void setListClick(int value);
    int listSwipeLeft() const { return listSwipeLeft_; }
    void setListSwipeLeft(int value);
    int listSwipeRight() const { return listSwipeRight_; }
    void setListSwipeRight(int value);
    bool slide_confirm() const { return slide_confirm_; }
    void setSlide_confirm(bool value);
    bool isShareToSina() const;
    // Posts nothing.
    void setIsShareToSina(bool value);

    const std::optional<std::string>& version() const { return version_; }
    const std::optional<std::string>& date() const { return date_; }
    const std::optional<std::string>& privacy_tatement() const { return privacy_tatement_; }
    const std::optional<std::string>& change_log() const { return change_log_; }
    const std::optional<std::string>& faq() const { return faq_; }

    const platform::Value::Dictionary& app_settiings_dict() const { return app_settiings_dict_; }

    // A setting as a value (null when missing); free-call switches from user defaults.
    platform::Value settingValueForKey(const std::string& key) const;
    void setSettingValueForKey(const platform::Value& value, const std::string& key);
    // Writes the whole record atomically; false when the file cannot be written.
    [[nodiscard]] bool saveToFile() const;

    // The localised name of a list action 0...3; nothing for other values.
    static std::optional<std::string> actionName(int action);
    static std::vector<int> allActions();
    static std::vector<int> allClickActions();

    // Merges the saved file over the packaged copy and writes the result atomically over
    // the saved file (which stays whole when the write fails). Returns whether it wrote.
    static bool mergeApplicationSettings();
    static std::string getAppSettingsDataFileNameNoPath();
    static std::string getAppSettingsDataFileName();
    static void notificateChange(const std::string& key);

    // Forgets the shared instance, as a new process would (tests).
    static void resetForTesting();

    AppSettingsModel();

private:
    void storeBool(bool& field, bool value, const AppSettingKeyBool& key, bool notify = true);
    void storeInt(int& field, int value, const AppSettingKeyInt& key);
    bool dictBool(const AppSettingKeyBool& key) const;

    platform::Value::Dictionary app_settiings_dict_;
    int secondary_language_ = 0;
    bool dial_tone_ = false, call_confirm_ = false, format_phone_numbers_ = false, display_location_ = false;
    bool synchronize_profiles_ = false, availability_ = false, smart_eye_ = false;
    bool vibrate_when_connected_ = false, vibrate_when_disconnected_ = false, slide_confirm_ = false;
    int listClick_ = 0, listSwipeLeft_ = 0, listSwipeRight_ = 0;
    std::optional<std::string> version_, date_, privacy_tatement_, change_log_, faq_;
};
