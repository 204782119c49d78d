/*
 * Keeps the items that native code and web pages share in the user defaults and carries native
 * changes over to the pages. A native write or removal first runs a script in the last registered
 * web view, then goes through the FromWeb variant, which updates the stored item and the change
 * list. nativeItemToStorage replays that list into a given web view and leaves it as it is, so a
 * later call sends the same entries again. Latitude and longitude are not read as items of their
 * own but cut out of the one stored location text.
 */
#include "app/web/LocalStorage.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/web/ScriptLiteral.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Json.h"
#include "platform/web/WebView.h"

using platform::Value;

namespace {

// The items live in the catalogue's page-storage family; this member lists the native
// changes still to be pushed to the pages.
const auto& kItems = UserDefaultsCatalogue::kPageStorage;
const char kSyncKey[] = "sync_js_storage";

// Page storage holds text only: null becomes the empty text, a string passes unchanged and other
// values become JSON, or their description if they cannot be written as JSON.
std::string valueText(const Value& v) {
    if (v.isNull()) return "";
    if (v.isString()) return v.stringValue();
    return platform::Json::write(v).value_or(v.description());
}

std::string storedLocation() {
    Value v = LocalStorage::getItemWithKey(UserDefaultsCatalogue::kNativeParamLocation.name);
    return v.isString() ? v.stringValue() : std::string();
}

// Gives at least one part, even for an empty text, so callers may read part 0 unchecked. A
// separator at the end adds an empty last part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// Without a registered view the script is dropped; a recorded change can still reach a page
// through nativeItemToStorage.
void runInRegisteredView(const std::string& script) {
    if (auto view = WebPagesState::lastWebView()) view->evaluateScript(script, nullptr);
}

}  // namespace

std::string LocalStorage::getMappingKeyFromKey(const std::string& key) {
    if (key == UserDefaultsCatalogue::kCity.name) return "city";
    if (key == UserDefaultsCatalogue::kLocCity.name) return "loc_city";
    return key;
}

Value LocalStorage::getItemWithKey(const std::string& key) {
    std::string k = getMappingKeyFromKey(key);
    // From [39.9,116.4] the comma split gives "[39.9" and the bracket split then gives 39.9. A
    // text without an opening bracket yields the empty text.
    if (k == UserDefaultsCatalogue::kLatitude.name) {
        auto pieces = split(storedLocation(), ',');
        auto inner = split(pieces[0], '[');
        return Value(inner.size() >= 2 ? inner[1] : std::string());
    }
    // The same text gives "116.4]" as its second part, cut at the bracket to 116.4. Without a
    // comma the result is empty.
    if (k == UserDefaultsCatalogue::kLongitude.name) {
        auto pieces = split(storedLocation(), ',');
        if (pieces.size() < 2) return Value(std::string());
        return Value(split(pieces[1], ']')[0]);
    }
    return UserDefaultsCatalogue::read(kItems, k);
}

std::optional<long long> LocalStorage::readTimeMs(const PageStorageKeyTimeMs& key) {
    bool rewrite = false;
    auto ms = UserDefaultsCatalogue::timeMsFromStored(getItemWithKey(key.name), &rewrite);
    // When the parser asks for a rewrite, the value goes back as plain decimal text, which also
    // sends it to the page. An unreadable value is left untouched.
    if (ms && rewrite) writeTimeMs(key, *ms);
    return ms;
}

void LocalStorage::writeTimeMs(const PageStorageKeyTimeMs& key, long long ms) {
    setItemForKey(key.name, Value(std::to_string(ms)));
}

std::string LocalStorage::setItemScript(const std::string& key, const Value& value) {
    return "setItemToStorage(" + scriptLiteral(key) + "," + scriptLiteral(valueText(value)) + ");";
}

std::string LocalStorage::removeItemScript(const std::string& key) {
    return "removeItemFromStorage(" + scriptLiteral(key) + ");";
}

void LocalStorage::setItemForKey(const std::string& key, const Value& value) {
    std::string k = getMappingKeyFromKey(key);
    runInRegisteredView(setItemScript(k, value));
    setItemForKeyFromWeb(k, value);
}

// Expects a key that is already mapped, unlike removeKeyFromWeb, which maps it itself. The list
// has one entry per key, so a later change replaces an earlier one.
void LocalStorage::setItemForKeyFromWeb(const std::string& storageKey, const Value& value) {
    Value::Dictionary list = getToJsStorage().value_or(Value::Dictionary{});
    Value::Dictionary entry;
    // A write without a value records and stores the empty text, as the page receives it.
    Value stored = value.isNull() ? Value(std::string()) : value;
    entry["value"] = stored;
    entry["action"] = Value("update");
    list[storageKey] = Value(std::move(entry));
    UserDefaultsCatalogue::write(kItems, kSyncKey, Value(std::move(list)));
    UserDefaultsCatalogue::write(kItems, storageKey, stored);
}

void LocalStorage::removeKey(const std::string& key) {
    runInRegisteredView(removeItemScript(getMappingKeyFromKey(key)));
    removeKeyFromWeb(key);
}

void LocalStorage::removeKeyFromWeb(const std::string& key) {
    std::string k = getMappingKeyFromKey(key);
    if (auto list = getToJsStorage()) {
        Value::Dictionary entry;
        entry["action"] = Value("remove");
        (*list)[k] = Value(std::move(entry));
        UserDefaultsCatalogue::write(kItems, kSyncKey, Value(std::move(*list)));
    }
    UserDefaultsCatalogue::remove(kItems, k);
}

std::optional<Value::Dictionary> LocalStorage::getToJsStorage() {
    Value v = UserDefaultsCatalogue::read(kItems, kSyncKey);
    if (!v.isDictionary()) return std::nullopt;
    return v.dictionaryValue();
}

// Keys in the list are already mapped and go out as they are. Entries of another shape or with
// another action are skipped.
void LocalStorage::nativeItemToStorage(platform::WebView& webView) {
    auto list = getToJsStorage();
    if (!list) return;
    for (const auto& [key, entry] : *list) {
        if (!entry.isDictionary()) continue;
        const Value& action = entry["action"];
        if (action.isString() && action.stringValue() == "remove") {
            webView.evaluateScript(removeItemScript(key), nullptr);
        } else if (action.isString() && action.stringValue() == "update") {
            webView.evaluateScript(setItemScript(key, entry["value"]), nullptr);
        }
    }
}
