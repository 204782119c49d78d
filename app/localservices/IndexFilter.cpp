#include "app/localservices/IndexFilter.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/localservices/JsonFields.h"
#include "app/web/LocalStorage.h"
#include "platform/dispatch/Clock.h"

using platform::Value;

namespace {

std::optional<int32_t> filterInt32(const Value& json, const char* key) {
    auto v = JsonFields::numberOrText(json, key);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<std::vector<std::string>> cityList(const Value& json, const char* key) {
    const Value::Array* list = JsonFields::array(json, key);
    if (!list) return std::nullopt;
    std::vector<std::string> cities;
    for (const Value& city : *list)
        if (city.isString()) cities.push_back(city.stringValue());
    return cities;
}

bool holds(const std::vector<std::string>& cities, const std::string& city) {
    return std::find(cities.begin(), cities.end(), city) != cities.end();
}

}  // namespace

IndexFilter IndexFilter::initWithJson(const Value& json) {
    IndexFilter f;
    if (!json.isDictionary()) return f;
    f.os = JsonFields::text(json, "os");
    f.start = JsonFields::numberOrText(json, "start");
    f.duration = JsonFields::numberOrText(json, "duration");
    f.openCities = cityList(json, "openCities");
    f.closeCities = cityList(json, "closeCities");
    f.minApiLevel = filterInt32(json, "minApiLevelIOS");
    f.maxApiLevel = filterInt32(json, "maxApiLevelIOS");
    f.minVersion = filterInt32(json, "minVersionIOS");
    f.maxVersion = filterInt32(json, "maxVersionIOS");
    f.minZip = filterInt32(json, "minZip");
    f.maxZip = filterInt32(json, "maxZip");
    return f;
}

int64_t IndexFilter::nowSeconds() { return static_cast<int64_t>(std::trunc(platform::Clock::now())); }

bool IndexFilter::windowOpen(int64_t now, int64_t start, std::optional<int64_t> duration) {
    if (start > now) return false;
    if (!duration) return true;
    int64_t end;
    // A sum past the 64-bit range: the window ends after every second there is (or,
    // for a huge negative length, before every one).
    if (__builtin_add_overflow(start, *duration, &end)) return *duration > 0;
    return now < end;
}

int32_t IndexFilter::currentZipVersion() {
    auto text = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZipCurrentVersion);
    return text ? static_cast<int32_t>(JsonFields::leadingInteger(*text)) : 0;
}

bool IndexFilter::isValid() const {
    if (os && *os != BuildInfo::kPlatformName) return false;
    if (start) {
        if (!windowOpen(nowSeconds(), *start, duration)) return false;
    }
    if (openCities || closeCities) {
        const Value city = LocalStorage::getItemWithKey(UserDefaultsCatalogue::kCity.name);
        if (city.isString()) {
            if (openCities && !holds(*openCities, city.stringValue())) return false;
            if (closeCities && holds(*closeCities, city.stringValue())) return false;
        }
    }
    const int32_t api = BuildInfo::kInterfaceLevelValue;
    if (minApiLevel && api < *minApiLevel) return false;
    if (maxApiLevel && api > *maxApiLevel) return false;
    const int32_t build = BuildInfo::kBuildNumberValue;
    if (minVersion && build < *minVersion) return false;
    if (maxVersion && build > *maxVersion) return false;
    if (minZip || maxZip) {
        const int32_t zip = currentZipVersion();
        if (minZip && zip < *minZip) return false;
        if (maxZip && zip > *maxZip) return false;
    }
    return true;
}
