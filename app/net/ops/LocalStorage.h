#pragma once
// The least of the storage shared with web pages that the advertisement request reads:
// items by key, kept for the life of the process until the web pages bring theirs.
// "_lat" and "_lng" answer the parts of the stored location "native_param_location"
// ("latitude,longitude"). Safe from any thread.
#include <optional>
#include <string>

class LocalStorage {
public:
    static std::optional<std::string> getItemWithKey(const std::string& key);
    static void setItem(const std::string& key, const std::string& value);
    static void clear();
};
