/*
 * Holds string items in one process-wide map behind a mutex; reading a coordinate key cuts it out
 * of the stored location, while writes go to the map under the key given.
 */
#include "app/net/ops/LocalStorage.h"

#include <map>

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
// The map is built on first use, and the reference may be used only while gMutex is held.
std::map<std::string, std::string>& items() REQUIRES(gMutex) {
    static std::map<std::string, std::string> stored;
    return stored;
}
}  // namespace

std::optional<std::string> LocalStorage::getItemWithKey(const std::string& key) {
    platform::MutexLock lock(gMutex);
    // These keys never reach the plain lookup below. With "31.2,121.5" stored, comma is 4, so
    // "_lat" gives "31.2" and "_lng" gives "121.5"; without a comma both give nothing.
    if (key == "_lat" || key == "_lng") {
        auto it = items().find("native_param_location");
        if (it == items().end()) return std::nullopt;
        const size_t comma = it->second.find(',');
        if (comma == std::string::npos) return std::nullopt;
        return key == "_lat" ? it->second.substr(0, comma) : it->second.substr(comma + 1);
    }
    auto it = items().find(key);
    if (it == items().end()) return std::nullopt;
    return it->second;
}

void LocalStorage::setItem(const std::string& key, const std::string& value) {
    platform::MutexLock lock(gMutex);
    items()[key] = value;
}

void LocalStorage::clear() {
    platform::MutexLock lock(gMutex);
    items().clear();
}
