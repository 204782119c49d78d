#pragma once
// The page storage that native code and the local-services pages share. Values live in
// user defaults under "yp_storage_" + key; every native write or removal is pushed to
// the local-services page opened last and recorded in a sync list that each new page
// document gets replayed. Keys and values reach scripts as JSON string literals.
#include <optional>
#include <string>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/foundation/Value.h"

namespace platform {
class WebView;
}

class LocalStorage {
public:
    // Nothing when nothing is stored; "_lat" and "_lng" are always text (maybe empty).
    static platform::Value getItemWithKey(const std::string& key);
    static void setItemForKey(const std::string& key, const platform::Value& value);
    static void setItemForKeyFromWeb(const std::string& storageKey, const platform::Value& value);
    static void removeKey(const std::string& key);
    // A time item in milliseconds since 1970; nothing when absent or unreadable. A value an
    // older run stored in seconds or as a number is rewritten as milliseconds on this read.
    [[nodiscard]] static std::optional<long long> readTimeMs(const PageStorageKeyTimeMs& key);
    static void writeTimeMs(const PageStorageKeyTimeMs& key, long long ms);
    static void removeKeyFromWeb(const std::string& key);
    [[nodiscard]] static std::optional<platform::Value::Dictionary> getToJsStorage();
    static void nativeItemToStorage(platform::WebView& webView);
    static std::string getMappingKeyFromKey(const std::string& key);

    // The scripts that reach pages.
    static std::string setItemScript(const std::string& key, const platform::Value& value);
    static std::string removeItemScript(const std::string& key);
};
