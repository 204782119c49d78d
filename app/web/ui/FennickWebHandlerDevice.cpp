// The commands of the local-services pages that report the device and application
// state, find the position, read and write page-storage values and write usage records.
#include <functional>
#include <map>

#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/Reachability.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/LocalStorage.h"
#include "app/web/ScriptLiteral.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Location.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/AlertView.h"
#include "platform/web/WebView.h"

using platform::Value;

namespace {

using Respond = Tamarack::ResponseCallback;

// The page's JSON text as a value; nothing when it is not text or does not parse.
std::optional<Value> parsedText(const Value& data) {
    if (!data.isString()) return std::nullopt;
    return platform::Json::parse(data.stringValue());
}

// The page's JSON text as an object; an empty one for anything else.
Value::Dictionary parsedObject(const Value& data) {
    // Bad JSON and an empty object look the same to the caller. Commands that must report a format
    // error use parsedText instead.
    auto v = parsedText(data);
    if (v && v->isDictionary()) return v->dictionaryValue();
    return {};
}

// Gives the page text whatever was stored: a string as it is, a number by its description, and
// other kinds, such as a dictionary, as empty text.
std::string storageText(const std::string& key) {
    Value v = LocalStorage::getItemWithKey(key);
    if (v.isString()) return v.stringValue();
    if (v.isNumber()) return v.description();
    return "";
}

// Location services switched on for the device and not denied to the application.
bool locationServiceAvailable() {
    // Just two statuses rule the service out, so a user who has not yet answered the permission
    // question counts as available.
    auto status = platform::LocationManager::authorizationStatus();
    return platform::LocationManager::locationServicesEnabled() && status != platform::LocationAuthorization::Denied &&
           status != platform::LocationAuthorization::Restricted;
}

// The alert has no delegate, so closing it triggers nothing in this code. The English sentences
// are the lookup keys for the localized texts and must match the keys in the string tables.
void showLocationServiceAlert() {
    auto text = [](const char* key) { return platform::Localization::localizedString(key); };
    auto alert = std::make_shared<platform::AlertView>(
        text("Location Service Disabled"),
        text("To re-enable, please go to Settings and turn on Location Service for this app."),
        std::weak_ptr<platform::AlertViewDelegate>(), std::optional<std::string>(),
        std::vector<std::string>{text("OK")});
    alert->show();
}

}  // namespace

// setStorageItem and removeStorageItem both ask here before they change anything. A new value that
// only native code may write has to be added to this list.
bool FennickWebHandler::isNativeOwnedStorageKey(const std::string& key) {
    static const char* const kOwned[] = {UserDefaultsCatalogue::kNativeParamLocation.name,
                                         UserDefaultsCatalogue::kNativeParamAddr.name,
                                         UserDefaultsCatalogue::kNativeParamCity.name,
                                         UserDefaultsCatalogue::kNativeParamLocateCacheTime.name,
                                         UserDefaultsCatalogue::kNativeParamAddrCacheTime.name,
                                         UserDefaultsCatalogue::kNativeParamCityCacheTime.name,
                                         "loc_city",
                                         "yp_backdoor_location",
                                         "sync_js_storage"};
    // The list holds names as they are after mapping, so the page's key is mapped before the
    // comparison. Comparing the raw key would miss a page key that maps onto a native one.
    const std::string mapped = LocalStorage::getMappingKeyFromKey(key);
    for (const char* owned : kOwned)
        if (mapped == owned) return true;
    return false;
}

// If the web view is already gone the script is dropped silently, which lets late results call
// this freely. The script's own result is not asked for.
void FennickWebHandler::runInPage(const std::string& script) {
    if (auto view = web_view_.lock()) view->evaluateScript(script, nullptr);
}

// Tests the device-wide switch only, unlike locationServiceAvailable, which also looks at the
// application's permission. With the switch off the user sees the alert and no search starts,
// though the page still gets its "end" answer.
void FennickWebHandler::startLocating() {
    if (platform::LocationManager::locationServicesEnabled()) {
        yellowDetailModel_->startLoaction();
    } else {
        showLocationServiceAlert();
    }
}

// False means the name is not a device command, which tells registerYellowPageHandler to try the
// account table. The small factories below make the entries that share a pattern.
bool FennickWebHandler::registerDeviceCommand(const std::string& name) {
    using Command = std::function<void(FennickWebHandler&, const Value&, const Respond&)>;
    // The lambda stores the pointer, not a copy of the text, so the answer must live as long as
    // the table, as a literal or a constant does.
    auto fixed = [](const char* answer) {
        return Command([answer](FennickWebHandler&, const Value&, const Respond& respond) { respond(Value(answer)); });
    };
    // The test runs again at each request, so the page sees the present state. It takes a plain
    // function pointer, so a lambda passed here must not capture anything.
    auto flag = [](bool (*test)()) {
        return Command([test](FennickWebHandler&, const Value&, const Respond& respond) {
            respond(Value(test() ? "true" : "false"));
        });
    };
    // The key pointer is kept for the table's lifetime, while the value is looked up afresh for
    // each request.
    auto stored = [](const char* key) {
        return Command(
            [key](FennickWebHandler&, const Value&, const Respond& respond) { respond(Value(storageText(key))); });
    };
    // A time item as the decimal text of milliseconds, or the empty text.
    auto storedTime = [](const PageStorageKeyTimeMs& key) {
        // Captures the catalogue item by reference, so it must be a lasting object; a temporary
        // would be gone by the time a page asks. A stored 1500 is answered as "1500", and an
        // absent time as empty text, which the page can tell from "0".
        return Command([&key](FennickWebHandler&, const Value&, const Respond& respond) {
            auto ms = LocalStorage::readTimeMs(key);
            respond(Value(ms ? std::to_string(*ms) : std::string()));
        });
    };
    static const std::map<std::string, Command> commands = {
        {"getApiLevel", fixed(BuildInfo::kInterfaceLevel)},
        {"log", fixed("Response from log")},
        {"recordUsage",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             auto v = parsedText(data);
             // All three fields must be there, with path and key as text and value of any kind.
             // {"path":"p","key":"k","value":1} is recorded under "p" as {"k":1}; anything else
             // falls through to the failure answer.
             if (v && v->isDictionary() && v->size() >= 3) {
                 const auto& object = v->dictionaryValue();
                 auto path = object.find("path"), key = object.find("key"), value = object.find("value");
                 if (path != object.end() && key != object.end() && value != object.end() && path->second.isString() &&
                     key->second.isString()) {
                     DialerUsageRecord::recordpathValues(path->second.stringValue(),
                                                         Value::Dictionary{{key->second.stringValue(), value->second}});
                     respond(Value("recordUsage end"));
                     return;
                 }
             }
             respond(Value("recordUsage failed , please check data format"));
         }},
        {"appendScenarioNode",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             // Text that is not a JSON object is recorded as an empty dictionary, and the page
             // gets the same answer as for a good one.
             DialerUsageRecord::recordpathValues("path_websearch_scenario", parsedObject(data));
             respond(Value("appendScenarioNode end"));
         }},
        {"locate",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             self.yellowDetailModel_->updateAccuracy(platform::kLocationAccuracyKilometer);
             std::string function = data.isString() ? data.stringValue() : std::string();
             // On success the page function is called without arguments, for example "located();",
             // so the coordinate itself is not handed over. A failed search leaves the page
             // uncalled. The name is checked first because it becomes script.
             self.yellowDetailModel_->updateBlock([&self, function](bool success, const platform::Coordinate&) {
                 if (!success) return;
                 self.locateCallmethodString_ = function;
                 if (isPageFunctionName(function)) self.runInPage(function + "();");
             });
             // Accuracy and block are set before the search starts, so even a quick result finds
             // them in place.
             self.startLocating();
             respond(Value("locate end"));
         }},
        {"locateGpsFirst",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             Value::Dictionary object = parsedObject(data);
             // Indexing adds an empty value when the key is absent, so the reference is valid and
             // the test below simply fails. Only the text "true" asks for the best accuracy:
             // {"gps":"true"} does, while the boolean {"gps":true} stays at a kilometer.
             const Value& gps = object["gps"];
             bool best = gps.isString() && gps.stringValue() == "true";
             self.yellowDetailModel_->updateAccuracy(best ? platform::kLocationAccuracyBest
                                                          : platform::kLocationAccuracyKilometer);
             const Value& callback = object["callback"];
             std::string function = callback.isString() ? callback.stringValue() : std::string();
             self.yellowDetailModel_->updateBlock([&self, function](bool success, const platform::Coordinate&) {
                 if (!success) return;
                 self.gpsCallmethodString_ = function;
                 // Unlike locate, this passes the text 'true' to the page function, so "located"
                 // becomes "located('true');".
                 if (isPageFunctionName(function)) self.runInPage(function + "('true');");
             });
             self.startLocating();
             respond(Value("locateGpsFirst end"));
         }},
        {"getLocation", stored(UserDefaultsCatalogue::kNativeParamLocation.name)},
        {"getAddress", stored(UserDefaultsCatalogue::kNativeParamAddr.name)},
        {"getCity", stored(UserDefaultsCatalogue::kNativeParamCity.name)},
        {"getLocateCacheTime", storedTime(UserDefaultsCatalogue::kNativeParamLocateCacheTime)},
        {"getAddrCacheTime", storedTime(UserDefaultsCatalogue::kNativeParamAddrCacheTime)},
        {"getCityCacheTime", storedTime(UserDefaultsCatalogue::kNativeParamCityCacheTime)},
        {"getLocationServiceAvailable", flag(&locationServiceAvailable)},
        {"getNetworkAvailable", flag([] { return Reachability::network() != 0; })},
        {"setStorageItem",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             auto v = parsedText(data);
             if (v && v->isDictionary()) {
                 const auto& object = v->dictionaryValue();
                 auto key = object.find("key");
                 // The key must be text and must not belong to native code. A refused key gets the
                 // same failure answer as bad JSON.
                 if (key != object.end() && key->second.isString() &&
                     !isNativeOwnedStorageKey(key->second.stringValue())) {
                     // A request without a value is still accepted and passes an empty Value to
                     // the storage.
                     auto value = object.find("value");
                     LocalStorage::setItemForKey(key->second.stringValue(),
                                                 value == object.end() ? Value() : value->second);
                     respond(Value("setStorageItem success"));
                     return;
                 }
             }
             respond(Value("setStorageItem failed, please check data format"));
         }},
        {"removeStorageItem",
         [](FennickWebHandler&, const Value& data, const Respond& respond) {
             // The message is the bare key here, not a JSON object as in setStorageItem. The
             // ownership test must come before the removal, or a page could delete values that
             // native code keeps.
             if (!data.isString() || isNativeOwnedStorageKey(data.stringValue())) {
                 respond(Value("removeStorageItem failed"));
                 return;
             }
             LocalStorage::removeKey(data.stringValue());
             respond(Value("removeStorageItem end"));
         }},
        {"getWeixinAppInstalled", flag(&platform::ShareKit::isWechatInstalled)},
        {"getWXPaySupported", flag(&platform::ShareKit::isWechatApiSupported)},
        {"getActivationJsonInfo",
         [](FennickWebHandler&, const Value&, const Respond& respond) {
             // The page receives this as JSON text and has to parse it, unlike commands that
             // answer with a dictionary.
             Value info(Value::Dictionary{{"app_name", "fennick.corvina.ios.public"},
                                          {"app_version", BuildInfo::kBuildNumber},
                                          {"channel_code", "010100"}});
             respond(Value(platform::Json::write(info).value_or("{}")));
         }},
    };
    auto it = commands.find(name);
    if (it == commands.end()) return false;
    const Command& command = it->second;
    // Data and respond go straight through to the table entry, so each command must answer the
    // page itself; nothing is sent on its behalf here.
    bridge_->registerHandler(
        name, [this, &command](const Value& data, const Respond& respond) { command(*this, data, respond); });
    return true;
}
