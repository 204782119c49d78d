/*
 * Holds the application's settings as a dictionary read from a property list, with typed fields
 * beside it for many of the entries. The first call of appSettings() merges the package's defaults
 * with the saved values into the documents directory, and the constructor then reads that merged
 * file. Setters change memory and, with one exception, announce the key; only saveToFile() brings
 * later changes to disk. Access by key name goes through the same getters and setters where a
 * value has rules of its own. The free-call switches are kept apart, in the user defaults, and
 * take effect on other components when set.
 */
#include "app/foundation/settings/AppSettingsModel.h"

#include "app/foundation/settings/AppSettingsKeys.h"
#include "app/foundation/settings/FreeCallConfigClient.h"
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

// Names both the package's resource and the saved copy in the documents directory.
constexpr const char* kFileName = "appSettingsData.plist";

// Tells the keys whose values live in the user defaults from those of the settings dictionary. A
// new free-call switch needs an entry here to be readable by name, and a branch in
// setSettingValueForKey to be writable.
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
    // A file that cannot be read, or whose root is not a dictionary, counts as empty, so callers
    // go on with defaults.
    if (!value || !value->isDictionary()) return {};
    return value->dictionaryValue();
}

// No value means the key is missing or holds something other than text; a stored empty text comes
// back as an empty string.
std::optional<std::string> dictString(const Value::Dictionary& d, const AppSettingKeyText& key) {
    auto it = d.find(key.name);
    if (it == d.end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}

// A missing key reads as 0, the same as a stored 0.
int dictInt(const Value::Dictionary& d, const AppSettingKeyInt& key) {
    auto it = d.find(key.name);
    return it == d.end() ? 0 : it->second.intValue();
}

// Held while the instance slot is read, filled or reset. The fields of the model are read and
// changed without it.
platform::Mutex gInstanceMutex;
std::shared_ptr<AppSettingsModel>& instanceSlot() {
    static std::shared_ptr<AppSettingsModel> s;
    return s;
}

}  // namespace

// The lock covers both the merge and the construction, so concurrent first callers share one merge
// and one object. The merge must come first, because the constructor reads the file it writes.
std::shared_ptr<AppSettingsModel> AppSettingsModel::appSettings() {
    platform::MutexLock lock(gInstanceMutex);
    auto& slot = instanceSlot();
    if (!slot) {
        mergeApplicationSettings();
        slot = std::make_shared<AppSettingsModel>();
    }
    return slot;
}

// Drops only the slot's reference: a holder of the old pointer keeps the old object, and the next
// appSettings() merges and loads afresh.
void AppSettingsModel::resetForTesting() {
    platform::MutexLock lock(gInstanceMutex);
    instanceSlot().reset();
}

// Copies the loaded dictionary into the typed fields. The reminder tone, reminder vibration, photo
// and sharing switches get no field here; their getters read the dictionary on each call.
AppSettingsModel::AppSettingsModel() {
    app_settiings_dict_ = readDictionary(getAppSettingsDataFileName(), true);
    const auto& d = app_settiings_dict_;
    secondary_language_ = 0;  // not read back at start
    listClick_ = dictInt(d, AppSettingsKeys::kListOnClick);
    // Only 0 and 2 survive a start as the tap action: a saved 1 or 3 becomes 0. The dictionary
    // entry is changed along with the field so that both ways of reading agree.
    if (listClick_ != 0 && listClick_ != 2) {
        listClick_ = 0;
        app_settiings_dict_[AppSettingsKeys::kListOnClick.name] = Value(0);  // in memory only
    }
    listSwipeLeft_ = dictInt(d, AppSettingsKeys::kListSwipeLeft);
    listSwipeRight_ = dictInt(d, AppSettingsKeys::kListSwipeRight);
    dial_tone_ = dictBool(AppSettingsKeys::kDialTone);
    call_confirm_ = dictBool(AppSettingsKeys::kCallConfirm);
    slide_confirm_ = dictBool(AppSettingsKeys::kSlideConfirm);
    format_phone_numbers_ = dictBool(AppSettingsKeys::kFormatPhoneNumbers);
    display_location_ = dictBool(AppSettingsKeys::kDisplayLocation);
    synchronize_profiles_ = dictBool(AppSettingsKeys::kSynchronizeProfiles);
    availability_ = dictBool(AppSettingsKeys::kAvailability);
    smart_eye_ = dictBool(AppSettingsKeys::kSmartEye);
    vibrate_when_connected_ = dictBool(AppSettingsKeys::kVibrateWhenDialConnected);
    vibrate_when_disconnected_ = dictBool(AppSettingsKeys::kVibrateWhenDialDisconnected);
    version_ = dictString(d, AppSettingsKeys::kVersion);
    date_ = dictString(d, AppSettingsKeys::kDate);
    privacy_tatement_ = dictString(d, AppSettingsKeys::kPrivacyStatement);
    change_log_ = dictString(d, AppSettingsKeys::kChangeLog);
    faq_ = dictString(d, AppSettingsKeys::kFAQ);
}

// A missing key reads as off.
bool AppSettingsModel::dictBool(const AppSettingKeyBool& key) const {
    auto it = app_settiings_dict_.find(key.name);
    return it != app_settiings_dict_.end() && it->second.boolValue();
}

// Shared path of the switches that have a field. An unchanged value ends it at once, so nothing is
// announced; a key missing from the dictionary also stays missing when it is set to off, the value
// it already reads as. Field and dictionary are both updated before the announcement, so an
// observer that reads back sees the new value.
void AppSettingsModel::storeBool(bool& field, bool value, const AppSettingKeyBool& key, bool notify) {
    if (field == value) return;
    field = value;
    app_settiings_dict_[key.name] = Value(value);
    if (notify) notificateChange(key.name);
}

// Follows the same order as storeBool, but a change is announced in every case.
void AppSettingsModel::storeInt(int& field, int value, const AppSettingKeyInt& key) {
    if (field == value) return;
    field = value;
    app_settiings_dict_[key.name] = Value(value);
    notificateChange(key.name);
}

void AppSettingsModel::setSecondary_language(int v) {
    storeInt(secondary_language_, v, AppSettingsKeys::kSecondaryLanguage);
}
void AppSettingsModel::setDial_tone(bool v) { storeBool(dial_tone_, v, AppSettingsKeys::kDialTone); }
void AppSettingsModel::setCall_confirm(bool v) { storeBool(call_confirm_, v, AppSettingsKeys::kCallConfirm); }
void AppSettingsModel::setFormat_phone_numbers(bool v) {
    storeBool(format_phone_numbers_, v, AppSettingsKeys::kFormatPhoneNumbers);
}
void AppSettingsModel::setDisplay_location(bool v) {
    storeBool(display_location_, v, AppSettingsKeys::kDisplayLocation);
}
void AppSettingsModel::setSynchronize_profiles(bool v) {
    storeBool(synchronize_profiles_, v, AppSettingsKeys::kSynchronizeProfiles);
}
void AppSettingsModel::setVibrate_when_connected(bool v) {
    storeBool(vibrate_when_connected_, v, AppSettingsKeys::kVibrateWhenDialConnected);
}
void AppSettingsModel::setVibrate_when_disconnected(bool v) {
    storeBool(vibrate_when_disconnected_, v, AppSettingsKeys::kVibrateWhenDialDisconnected);
}
void AppSettingsModel::setListClick(int v) { storeInt(listClick_, v, AppSettingsKeys::kListOnClick); }
void AppSettingsModel::setListSwipeLeft(int v) { storeInt(listSwipeLeft_, v, AppSettingsKeys::kListSwipeLeft); }
void AppSettingsModel::setListSwipeRight(int v) { storeInt(listSwipeRight_, v, AppSettingsKeys::kListSwipeRight); }
void AppSettingsModel::setSlide_confirm(bool v) { storeBool(slide_confirm_, v, AppSettingsKeys::kSlideConfirm); }

void AppSettingsModel::setSmart_eye(bool v) {
    // storeBool does not report whether it changed anything, so the comparison is made here first;
    // otherwise each repeated call would also write the call log's advanced setting.
    if (smart_eye_ == v) return;
    storeBool(smart_eye_, v, AppSettingsKeys::kSmartEye);
    AdvancedCalllog::addAdvancedSettingForKey(Value(v), "ADVANCED_SETTING_USE_NETWORK_SMART_EYE");
}

// These three compare with the stored value, not a field.
void AppSettingsModel::setAvailability(bool v) {
    if (dictBool(AppSettingsKeys::kAvailability) == v) return;
    // The field must follow the dictionary, because reminder_tone() and reminder_vibrate() are
    // gated by it.
    availability_ = v;
    app_settiings_dict_[AppSettingsKeys::kAvailability.name] = Value(v);
    notificateChange(AppSettingsKeys::kAvailability.name);
}

void AppSettingsModel::setReminder_tone(bool v) {
    // The comparison must use the stored value and not reminder_tone(). With availability off, a
    // stored "on" reads as off through the getter; comparing with that would ignore a request to
    // turn the tone off, and it would come back with availability.
    if (dictBool(AppSettingsKeys::kReminderTone) == v) return;
    app_settiings_dict_[AppSettingsKeys::kReminderTone.name] = Value(v);
    notificateChange(AppSettingsKeys::kReminderTone.name);
}

void AppSettingsModel::setReminder_vibrate(bool v) {
    if (dictBool(AppSettingsKeys::kReminderVibrate) == v) return;
    app_settiings_dict_[AppSettingsKeys::kReminderVibrate.name] = Value(v);
    notificateChange(AppSettingsKeys::kReminderVibrate.name);
}

void AppSettingsModel::setPopulate_photos(bool v) {
    // Compared with the stored value for the same reason: populate_photos() reads as off while
    // profile synchronizing is off.
    if (dictBool(AppSettingsKeys::kPopulatePhotos) == v) return;
    app_settiings_dict_[AppSettingsKeys::kPopulatePhotos.name] = Value(v);
    notificateChange(AppSettingsKeys::kPopulatePhotos.name);
}

void AppSettingsModel::setIsShareToSina(bool v) {
    if (dictBool(AppSettingsKeys::kShareToSina) == v) return;
    app_settiings_dict_[AppSettingsKeys::kShareToSina.name] = Value(v);  // announced to nobody
}

// The gate hides the stored choice without erasing it: turning profile synchronizing off and on
// again brings the former photo setting back.
bool AppSettingsModel::populate_photos() const {
    return synchronize_profiles_ && dictBool(AppSettingsKeys::kPopulatePhotos);
}
bool AppSettingsModel::reminder_tone() const { return availability_ && dictBool(AppSettingsKeys::kReminderTone); }
bool AppSettingsModel::reminder_vibrate() const { return availability_ && dictBool(AppSettingsKeys::kReminderVibrate); }
bool AppSettingsModel::isShareToSina() const { return dictBool(AppSettingsKeys::kShareToSina); }

// The order of the tests matters. The gated switches come first, so that a caller gets the
// effective value and not the raw dictionary entry.
Value AppSettingsModel::settingValueForKey(const std::string& key) const {
    if (key == AppSettingsKeys::kPopulatePhotos.name) return Value(populate_photos());
    if (key == AppSettingsKeys::kReminderTone.name) return Value(reminder_tone());
    if (key == AppSettingsKeys::kReminderVibrate.name) return Value(reminder_vibrate());
    // Must stand before the isVoipSwitch test, which matches this key too and would give an empty
    // value while nothing is stored.
    if (key == UserDefaultsCatalogue::kVoipAutoBackCallEnable.name)
        return Value(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipAutoBackCallEnable));
    // The other free-call switches read as nothing until one is stored.
    if (isVoipSwitch(key))
        return UserDefaultsCatalogue::isStored(key.c_str())
                   ? UserDefaultsCatalogue::readValue(*UserDefaultsCatalogue::find(key))
                   : Value();
    // An unknown key gives an empty value, not an error.
    auto it = app_settiings_dict_.find(key);
    return it == app_settiings_dict_.end() ? Value() : it->second;
}

// Finds the setter by key name, so a change made by name gets the same comparison and announcement
// as a direct call. The free-call switches follow the tables, as they have no setter in them. A
// key that matches nothing is ignored without a report; this includes the package's texts and
// kShareToSina, which is in neither table.
void AppSettingsModel::setSettingValueForKey(const Value& value, const std::string& key) {
    using IntSetter = void (AppSettingsModel::*)(int);
    using BoolSetter = void (AppSettingsModel::*)(bool);
    // A setting that a row changes by name needs its pair in one of these two tables. The table
    // also decides the conversion: intValue() for this one, boolValue() for the next.
    static const std::pair<const char*, IntSetter> kInts[] = {
        {AppSettingsKeys::kSecondaryLanguage.name, &AppSettingsModel::setSecondary_language},
        {AppSettingsKeys::kListOnClick.name, &AppSettingsModel::setListClick},
        {AppSettingsKeys::kListSwipeLeft.name, &AppSettingsModel::setListSwipeLeft},
        {AppSettingsKeys::kListSwipeRight.name, &AppSettingsModel::setListSwipeRight},
    };
    static const std::pair<const char*, BoolSetter> kBools[] = {
        {AppSettingsKeys::kDialTone.name, &AppSettingsModel::setDial_tone},
        {AppSettingsKeys::kCallConfirm.name, &AppSettingsModel::setCall_confirm},
        {AppSettingsKeys::kFormatPhoneNumbers.name, &AppSettingsModel::setFormat_phone_numbers},
        {AppSettingsKeys::kDisplayLocation.name, &AppSettingsModel::setDisplay_location},
        {AppSettingsKeys::kSynchronizeProfiles.name, &AppSettingsModel::setSynchronize_profiles},
        {AppSettingsKeys::kPopulatePhotos.name, &AppSettingsModel::setPopulate_photos},
        {AppSettingsKeys::kAvailability.name, &AppSettingsModel::setAvailability},
        {AppSettingsKeys::kReminderTone.name, &AppSettingsModel::setReminder_tone},
        {AppSettingsKeys::kReminderVibrate.name, &AppSettingsModel::setReminder_vibrate},
        {AppSettingsKeys::kSmartEye.name, &AppSettingsModel::setSmart_eye},
        {AppSettingsKeys::kVibrateWhenDialConnected.name, &AppSettingsModel::setVibrate_when_connected},
        {AppSettingsKeys::kVibrateWhenDialDisconnected.name, &AppSettingsModel::setVibrate_when_disconnected},
        {AppSettingsKeys::kSlideConfirm.name, &AppSettingsModel::setSlide_confirm},
    };
    // The first match calls the setter and leaves the function, so the branches below see only
    // keys found in neither table.
    for (const auto& [name, setter] : kInts)
        if (key == name) return (this->*setter)(value.intValue());
    for (const auto& [name, setter] : kBools)
        if (key == name) return (this->*setter)(value.boolValue());

    if (key == UserDefaultsCatalogue::kIsVoipOn.name) {
        // The new value is stored before the client is told, so a client that reads the switch
        // during the call finds the new state.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsVoipOn, value.boolValue());
        platform::Client<FreeCallConfigClient>::get().freeCallSwitchChanged();
        // Read again after the client has run, so the copy for the app group shows what is stored
        // then and not merely what was passed in.
        const bool on = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn);
        // The app group's copy is the text "1" or "0", not a boolean; its readers depend on that
        // form.
        AppGroupDefaults::setObjectForKey(AppConfiguration::appGroupIdentifier(), Value(on ? "1" : "0"), "isVoipOn");
        // Posting through the main queue makes the observers run there, whichever thread changed
        // the switch.
        platform::Queue::main()->async(
            [] { platform::NotificationCenter::defaultCenter().post(N_REFRESH_IS_VOIP_ON); });
        return;
    }
    // These switches are only stored: no client is called and no notification is posted from here.
    if (key == UserDefaultsCatalogue::kVoipAutoBackCallEnable.name ||
        key == UserDefaultsCatalogue::kVoipInternationalEnableCellData.name ||
        key == UserDefaultsCatalogue::kInterRoaming.name) {
        (void)UserDefaultsCatalogue::writeValue(*UserDefaultsCatalogue::find(key),
                                                value);  // each of these keys is a bool entry
        return;
    }
    if (key == UserDefaultsCatalogue::kVoipEnableCellData.name) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipEnableCellData, value.boolValue());
        // Turning the switch on starts the engine on whatever network is current. Turning it off
        // stops the engine only when the network type ranks below DataNetworkWiFi; on Wi-Fi the
        // engine is left as it is, since the switch concerns cell data.
        if (value.boolValue()) {
            (void)platform::Client<FreeCallEngineClient>::get().startEngine();
        } else if (platform::ReachabilitySource::current().dataNetworkType < platform::DataNetworkWiFi) {
            platform::Client<FreeCallEngineClient>::get().stopEngine();
        }
    }
}

// Writes the whole dictionary, including the package's texts that were merged into it. The
// free-call switches are not part of it.
bool AppSettingsModel::saveToFile() const {
    return platform::PropertyList::writeStore(getAppSettingsDataFileName(), Value(app_settiings_dict_));
}

std::optional<std::string> AppSettingsModel::actionName(int action) {
    // The position in this table is the number stored for a list action, so reordering it would
    // change the meaning of saved settings. For example, 1 gives the text for "send_message".
    static const char* kKeys[] = {"Dial", "send_message", "Show all numbers", "Clear call logs"};
    // Keeps the index inside the four entries; extend the bound together with the table.
    if (action < 0 || action > 3) return std::nullopt;
    return platform::Localization::localizedString(kKeys[action], "");
}

std::vector<int> AppSettingsModel::allActions() { return {0, 1, 2, 3}; }
// Action 3, clearing the call logs, is left out of the choices for a tap.
std::vector<int> AppSettingsModel::allClickActions() { return {0, 1, 2}; }

// Starts from the package's entries and lays the saved ones over them. If the package has DialTone
// on and SmartEye off, and the saved file holds only DialTone off, the result has both off.
// Without a readable package copy the saved values are written back alone.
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

// The key's name travels with the notification, so one observer can tell which setting changed.
void AppSettingsModel::notificateChange(const std::string& key) {
    platform::NotificationCenter::defaultCenter().post(N_SETTINGS_ITEM_CHANGED, nullptr, Value(key));
}
