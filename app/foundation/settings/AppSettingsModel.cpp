#include "app/foundation/settings/AppSettingsModel.h"

#include "app/foundation/settings/FreeCallEngineClient.h"

#include <mutex>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/AppGroupDefaults.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/base/Mutex.h"

using platform::Value;

namespace {

constexpr const char* kFileName = "appSettingsData.plist";

bool isVoipSwitch(const std::string& key) {
    return key == UserDefaultsCatalogue::kIsVoipOn.name || key == UserDefaultsCatalogue::kVoipAutoBackCallEnable.name ||
           key == UserDefaultsCatalogue::kVoipInternationalEnableCellData.name ||
           key == UserDefaultsCatalogue::kInterRoaming.name || key == UserDefaultsCatalogue::kVoipEnableCellData.name;
}

// The package's copy, or the saved store: a damaged store is kept aside and what can be
// read of it is kept.
Value::Dictionary readDictionary(const std::string& path, bool store) {
    if (path.empty()) return {};
    auto value = store ? platform::PropertyList::readStore(path).value : platform::PropertyList::readFile(path);
    if (!value || !value->isDictionary()) return {};
    return value->dictionaryValue();
}

std::optional<std::string> dictString(const Value::Dictionary& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}

int dictInt(const Value::Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? 0 : it->second.intValue();
}

platform::Mutex gInstanceMutex;
std::shared_ptr<AppSettingsModel>& instanceSlot() {
    static std::shared_ptr<AppSettingsModel> s;
    return s;
}

}  // namespace

std::shared_ptr<AppSettingsModel> AppSettingsModel::appSettings() {
    platform::MutexLock lock(gInstanceMutex);
    auto& slot = instanceSlot();
    if (!slot) {
        mergeApplicationSettings();
        slot = std::make_shared<AppSettingsModel>();
    }
    return slot;
}

void AppSettingsModel::resetForTesting() {
    platform::MutexLock lock(gInstanceMutex);
    instanceSlot().reset();
}

AppSettingsModel::AppSettingsModel() {
    app_settiings_dict_ = readDictionary(getAppSettingsDataFileName(), true);
    const auto& d = app_settiings_dict_;
    secondary_language_ = 0;  // not read back at start
    listClick_ = dictInt(d, "ListOnClick");
    if (listClick_ != 0 && listClick_ != 2) {
        listClick_ = 0;
        app_settiings_dict_["ListOnClick"] = Value(0);  // in memory only
    }
    listSwipeLeft_ = dictInt(d, "ListSwipeLeft");
    listSwipeRight_ = dictInt(d, "ListSwipeRight");
    dial_tone_ = dictBool("DialTone");
    call_confirm_ = dictBool("CallConfirm");
    slide_confirm_ = dictBool("SlideConfirm");
    format_phone_numbers_ = dictBool("FormatPhoneNumbers");
    display_location_ = dictBool("DisplayLocation");
    synchronize_profiles_ = dictBool("SynchronizeProfiles");
    availability_ = dictBool("Availability");
    smart_eye_ = dictBool("SmartEye");
    vibrate_when_connected_ = dictBool("VibrateWhenDialConnected");
    vibrate_when_disconnected_ = dictBool("VibrateWhenDialDisconnected");
    version_ = dictString(d, "Version");
    date_ = dictString(d, "Date");
    privacy_tatement_ = dictString(d, "PrivacyStatement");
    change_log_ = dictString(d, "ChangeLog");
    faq_ = dictString(d, "FAQ");
}

bool AppSettingsModel::dictBool(const char* key) const {
    auto it = app_settiings_dict_.find(key);
    return it != app_settiings_dict_.end() && it->second.boolValue();
}

void AppSettingsModel::storeBool(bool& field, bool value, const char* key, bool notify) {
    if (field == value) return;
    field = value;
    app_settiings_dict_[key] = Value(value);
    if (notify) notificateChange(key);
}

void AppSettingsModel::storeInt(int& field, int value, const char* key) {
    if (field == value) return;
    field = value;
    app_settiings_dict_[key] = Value(value);
    notificateChange(key);
}

void AppSettingsModel::setSecondary_language(int v) { storeInt(secondary_language_, v, "SecondaryLanguage"); }
void AppSettingsModel::setDial_tone(bool v) { storeBool(dial_tone_, v, "DialTone"); }
void AppSettingsModel::setCall_confirm(bool v) { storeBool(call_confirm_, v, "CallConfirm"); }
void AppSettingsModel::setFormat_phone_numbers(bool v) { storeBool(format_phone_numbers_, v, "FormatPhoneNumbers"); }
void AppSettingsModel::setDisplay_location(bool v) { storeBool(display_location_, v, "DisplayLocation"); }
void AppSettingsModel::setSynchronize_profiles(bool v) { storeBool(synchronize_profiles_, v, "SynchronizeProfiles"); }
void AppSettingsModel::setVibrate_when_connected(bool v) {
    storeBool(vibrate_when_connected_, v, "VibrateWhenDialConnected");
}
void AppSettingsModel::setVibrate_when_disconnected(bool v) {
    storeBool(vibrate_when_disconnected_, v, "VibrateWhenDialDisconnected");
}
void AppSettingsModel::setListClick(int v) { storeInt(listClick_, v, "ListOnClick"); }
void AppSettingsModel::setListSwipeLeft(int v) { storeInt(listSwipeLeft_, v, "ListSwipeLeft"); }
void AppSettingsModel::setListSwipeRight(int v) { storeInt(listSwipeRight_, v, "ListSwipeRight"); }
void AppSettingsModel::setSlide_confirm(bool v) { storeBool(slide_confirm_, v, "SlideConfirm"); }

void AppSettingsModel::setSmart_eye(bool v) {
    if (smart_eye_ == v) return;
    storeBool(smart_eye_, v, "SmartEye");
    AdvancedCalllog::addAdvancedSettingForKey(Value(v), "ADVANCED_SETTING_USE_NETWORK_SMART_EYE");
}

// These three compare with the stored value, not a field.
void AppSettingsModel::setAvailability(bool v) {
    if (dictBool("Availability") == v) return;
    availability_ = v;
    app_settiings_dict_["Availability"] = Value(v);
    notificateChange("Availability");
}

void AppSettingsModel::setReminder_tone(bool v) {
    if (dictBool("ReminderTone") == v) return;
    app_settiings_dict_["ReminderTone"] = Value(v);
    notificateChange("ReminderTone");
}

void AppSettingsModel::setReminder_vibrate(bool v) {
    if (dictBool("ReminderVibrate") == v) return;
    app_settiings_dict_["ReminderVibrate"] = Value(v);
    notificateChange("ReminderVibrate");
}

void AppSettingsModel::setPopulate_photos(bool v) {
    if (dictBool("PopulatePhotos") == v) return;
    app_settiings_dict_["PopulatePhotos"] = Value(v);
    notificateChange("PopulatePhotos");
}

void AppSettingsModel::setIsShareToSina(bool v) {
    if (dictBool("ShareToSina") == v) return;
    app_settiings_dict_["ShareToSina"] = Value(v);  // announced to nobody
}

bool AppSettingsModel::populate_photos() const { return synchronize_profiles_ && dictBool("PopulatePhotos"); }
bool AppSettingsModel::reminder_tone() const { return availability_ && dictBool("ReminderTone"); }
bool AppSettingsModel::reminder_vibrate() const { return availability_ && dictBool("ReminderVibrate"); }
bool AppSettingsModel::isShareToSina() const { return dictBool("ShareToSina"); }

Value AppSettingsModel::settingValueForKey(const std::string& key) const {
    if (key == "PopulatePhotos") return Value(populate_photos());
    if (key == "ReminderTone") return Value(reminder_tone());
    if (key == "ReminderVibrate") return Value(reminder_vibrate());
    if (key == UserDefaultsCatalogue::kVoipAutoBackCallEnable.name)
        return Value(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipAutoBackCallEnable));
    // The other free-call switches read as nothing until one is stored.
    if (isVoipSwitch(key))
        return UserDefaultsCatalogue::isStored(key.c_str())
                   ? UserDefaultsCatalogue::readValue(*UserDefaultsCatalogue::find(key))
                   : Value();
    auto it = app_settiings_dict_.find(key);
    return it == app_settiings_dict_.end() ? Value() : it->second;
}

void AppSettingsModel::setSettingValueForKey(const Value& value, const std::string& key) {
    using IntSetter = void (AppSettingsModel::*)(int);
    using BoolSetter = void (AppSettingsModel::*)(bool);
    static const std::pair<const char*, IntSetter> kInts[] = {
        {"SecondaryLanguage", &AppSettingsModel::setSecondary_language},
        {"ListOnClick", &AppSettingsModel::setListClick},
        {"ListSwipeLeft", &AppSettingsModel::setListSwipeLeft},
        {"ListSwipeRight", &AppSettingsModel::setListSwipeRight},
    };
    static const std::pair<const char*, BoolSetter> kBools[] = {
        {"DialTone", &AppSettingsModel::setDial_tone},
        {"CallConfirm", &AppSettingsModel::setCall_confirm},
        {"FormatPhoneNumbers", &AppSettingsModel::setFormat_phone_numbers},
        {"DisplayLocation", &AppSettingsModel::setDisplay_location},
        {"SynchronizeProfiles", &AppSettingsModel::setSynchronize_profiles},
        {"PopulatePhotos", &AppSettingsModel::setPopulate_photos},
        {"Availability", &AppSettingsModel::setAvailability},
        {"ReminderTone", &AppSettingsModel::setReminder_tone},
        {"ReminderVibrate", &AppSettingsModel::setReminder_vibrate},
        {"SmartEye", &AppSettingsModel::setSmart_eye},
        {"VibrateWhenDialConnected", &AppSettingsModel::setVibrate_when_connected},
        {"VibrateWhenDialDisconnected", &AppSettingsModel::setVibrate_when_disconnected},
        {"SlideConfirm", &AppSettingsModel::setSlide_confirm},
    };
    for (const auto& [name, setter] : kInts)
        if (key == name) return (this->*setter)(value.intValue());
    for (const auto& [name, setter] : kBools)
        if (key == name) return (this->*setter)(value.boolValue());

    if (key == UserDefaultsCatalogue::kIsVoipOn.name) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsVoipOn, value.boolValue());
        platform::Client<FreeCallEngineClient>::get().freeCallSwitchChanged();
        const bool on = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn);
        AppGroupDefaults::setObjectForKey(AppConfiguration::appGroupIdentifier(), Value(on ? "1" : "0"), "isVoipOn");
        platform::Queue::main()->async(
            [] { platform::NotificationCenter::defaultCenter().post(N_REFRESH_IS_VOIP_ON); });
        return;
    }
    if (key == UserDefaultsCatalogue::kVoipAutoBackCallEnable.name ||
        key == UserDefaultsCatalogue::kVoipInternationalEnableCellData.name ||
        key == UserDefaultsCatalogue::kInterRoaming.name) {
        UserDefaultsCatalogue::writeValue(*UserDefaultsCatalogue::find(key), value);
        return;
    }
    if (key == UserDefaultsCatalogue::kVoipEnableCellData.name) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipEnableCellData, value.boolValue());
        if (value.boolValue()) {
            (void)platform::Client<FreeCallEngineClient>::get().startEngine();
        } else if (platform::ReachabilitySource::current().dataNetworkType < platform::DataNetworkWiFi) {
            platform::Client<FreeCallEngineClient>::get().stopEngine();
        }
    }
}

bool AppSettingsModel::saveToFile() const {
    return platform::PropertyList::writeStore(getAppSettingsDataFileName(), Value(app_settiings_dict_));
}

std::optional<std::string> AppSettingsModel::actionName(int action) {
    static const char* kKeys[] = {"Dial", "send_message", "Show all numbers", "Clear call logs"};
    if (action < 0 || action > 3) return std::nullopt;
    return platform::Localization::localizedString(kKeys[action], "");
}

std::vector<int> AppSettingsModel::allActions() { return {0, 1, 2, 3}; }
std::vector<int> AppSettingsModel::allClickActions() { return {0, 1, 2}; }

bool AppSettingsModel::mergeApplicationSettings() {
    Value::Dictionary merged = readDictionary(platform::Files::pathForResource(kFileName), false);
    const std::string saved = getAppSettingsDataFileName();
    // Saved values win; keys only in the package keep their defaults. Of a damaged saved
    // copy, what can be read merges, and the copy is kept aside first. The merged file
    // replaces the saved one atomically, so a failed write leaves it whole.
    for (auto& [key, value] : readDictionary(saved, true)) merged[key] = value;
    return platform::PropertyList::writeStore(saved, Value(std::move(merged)));
}

std::string AppSettingsModel::getAppSettingsDataFileNameNoPath() { return kFileName; }

std::string AppSettingsModel::getAppSettingsDataFileName() {
    return platform::Files::join(platform::Files::documentsDirectory(), kFileName);
}

void AppSettingsModel::notificateChange(const std::string& key) {
    platform::NotificationCenter::defaultCenter().post(N_SETTINGS_ITEM_CHANGED, nullptr, Value(key));
}
