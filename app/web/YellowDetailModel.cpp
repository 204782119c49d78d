/*
 * Turns a location fix into stored page values. startLoaction arms the model; an accepted update
 * starts a reverse geocode, stores the position and stops the manager, and the geocoder's answer
 * stores address and city before the completion runs. A failed fix or a failed geocode reports
 * false instead. These paths share hasStartNetworkAction_, which lets only the first report after
 * a start through.
 */
#include "app/web/YellowDetailModel.h"

#include <cmath>
#include <cstdio>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/web/LocalStorage.h"
#include "app/web/WebCitiesClient.h"
#include "app/web/WebPagesState.h"
#include "platform/dispatch/Clock.h"

using platform::Value;

namespace {

const char kLocateFailed[] = "定位失败";

std::string numberText(double d) {
    // Shortest text that reads back the same.
    char buf[40];
    // Seventeen significant digits bring back any finite double, so the loop ends with an exact
    // text. For example, 39.9 stops at precision 3 with "39.9", where a fixed 17 would print
    // "39.899999999999999".
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

// An item that is not a string counts as 0, and so does text that does not begin with a number.
double storedNumber(const char* key) {
    const Value v = LocalStorage::getItemWithKey(key);
    return v.isString() ? std::strtod(v.stringValue().c_str(), nullptr) : 0;
}

// Cuts before the first 市, so "北京市" becomes "北京"; a name without it comes back unchanged.
std::string beforeShi(const std::string& s) {
    size_t at = s.find("市");
    return at == std::string::npos ? s : s.substr(0, at);
}

}  // namespace

YellowDetailModel::YellowDetailModel(Completion completion)
    : locationManager_(std::make_unique<platform::LocationManager>()), completion_(std::move(completion)) {
    locationManager_->setDesiredAccuracy(platform::kLocationAccuracyBest);
    locationManager_->setDelegate(this);
}

YellowDetailModel::YellowDetailModel() = default;

YellowDetailModel::~YellowDetailModel() {
    *alive_ = false;
    if (locationManager_) locationManager_->setDelegate(nullptr);
}

bool YellowDetailModel::startLoaction() {
    if (platform::LocationManager::authorizationStatus() == platform::LocationAuthorization::Denied) return false;
    // Cleared before updates begin, so this start can report even when an earlier one already has.
    hasStartNetworkAction_ = false;
    ++start_;
    if (locationManager_) {
        locationManager_->requestWhenInUseAuthorization();
        locationManager_->startUpdatingLocation();
    }
    return true;
}

void YellowDetailModel::updateAccuracy(double metres) {
    if (locationManager_) locationManager_->setDesiredAccuracy(metres);
}

// 1000 itself still prints in metres: 1000 gives "1000m", 1001 gives "1.0km" and 2340 gives
// "2.3km".
std::string YellowDetailModel::distacneFormat(int distance) {
    char buf[32];
    if (distance <= 1000) {
        std::snprintf(buf, sizeof buf, "%dm", distance);
    } else {
        const float km = static_cast<float>(distance / 1000.0);
        std::snprintf(buf, sizeof buf, "%1.1fkm", static_cast<double>(km));
    }
    return buf;
}

void YellowDetailModel::deliver(bool success) {
    if (hasStartNetworkAction_) return;
    // Set before the completion runs: a completion that calls startLoaction clears the flag for
    // the new round, and setting it afterwards would silence that round.
    hasStartNetworkAction_ = true;
    if (completion_) completion_(success, currentLocation_);
}

void YellowDetailModel::locationManagerDidUpdate(platform::LocationManager& manager, const platform::LocationFix& fix,
                                                 const std::optional<platform::LocationFix>&) {
    platform::Coordinate chosen = fix.coordinate;
    // When this item is "YES", the stored latitude and longitude replace those of the fix for
    // everything below; the age check still uses the fix's own timestamp.
    if (LocalStorage::getItemWithKey("yp_backdoor_location") == Value("YES")) {
        chosen = {storedNumber(UserDefaultsCatalogue::kLatitude.name),
                  storedNumber(UserDefaultsCatalogue::kLongitude.name)};
    }
    char lat[32], lng[32];
    std::snprintf(lat, sizeof lat, "%.8f", chosen.latitude);
    std::snprintf(lng, sizeof lng, "%.8f", chosen.longitude);
    // Recorded ahead of the age check, so fixes that are then dropped as too old are recorded as
    // well.
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_GPS", Value::Dictionary{{"result", Value("suc")}, {"lat", Value(lat)}, {"lng", Value(lng)}});

    const double nowSeconds = platform::Clock::now();
    // The difference is in seconds and counts both ways: a fix stamped 31 seconds ago is dropped,
    // one 20 seconds old is used. Returning here leaves the manager running, so a later fix can
    // still be accepted.
    if (std::fabs(fix.timestamp - nowSeconds) > 30) return;
    // Taken once in milliseconds and carried into the geocoder's callback, so position, address
    // and city are all stored with the same time.
    const long long now = static_cast<long long>(nowSeconds * 1000);

    // The model is the only owner of alive_, so this weak pointer expires with it, and a late
    // answer returns before touching the destroyed object.
    std::weak_ptr<bool> alive = alive_;
    platform::Geocoder().reverseGeocode(chosen, [this, alive, now](const std::vector<platform::Placemark>& placemarks,
                                                                   const std::optional<std::string>& error) {
        if (alive.expired()) return;
        // An empty list is passed on as a failure; geocoded relies on this when it calls back() on
        // the list.
        geocoded(placemarks, error.has_value() || placemarks.empty(), now);
    });
    currentLocation_ = chosen;
    // Stored as a bracketed pair with latitude first, such as "[39.9,116.4]".
    LocalStorage::setItemForKey(UserDefaultsCatalogue::kNativeParamLocation.name,
                                Value("[" + numberText(chosen.latitude) + "," + numberText(chosen.longitude) + "]"));
    LocalStorage::writeTimeMs(UserDefaultsCatalogue::kNativeParamLocateCacheTime, now);
    manager.stopUpdatingLocation();
}

void YellowDetailModel::locationManagerDidFail(platform::LocationManager& manager, const std::string&) {
    // Once per start: a geocoder answer that arrives later reports nothing more.
    currentLocation_ = {0, 0};
    deliver(false);
    manager.stopUpdatingLocation();
}

void YellowDetailModel::geocoded(const std::vector<platform::Placemark>& placemarks, bool failed, long long now) {
    if (failed) {
        deliver(false);
        return;
    }
    const platform::Placemark& p = placemarks.back();
    // With no street name, the stored address and its time stay as they were.
    if (!p.thoroughfare.empty()) {
        LocalStorage::setItemForKey(UserDefaultsCatalogue::kNativeParamAddr.name,
                                    Value(p.thoroughfare + p.subThoroughfare));
        LocalStorage::writeTimeMs(UserDefaultsCatalogue::kNativeParamAddrCacheTime, now);
    }
    const auto& address = p.addressDictionary;
    // A missing key gives nothing, while a key whose value is not a string gives an empty text.
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = address.find(key);
        if (it == address.end()) return std::nullopt;
        return it->second.isString() ? it->second.stringValue() : std::string();
    };
    std::string city;
    // The first name that maps to a city wins, and later calls return at once. "全国" is the
    // lookup's answer when no city matches, so it leaves the search open for the next name.
    auto tryName = [&](const std::optional<std::string>& name) {
        if (!city.empty() || !name) return;
        std::string answer = platform::Client<WebCitiesClient>::get().selectedCity(beforeShi(*name));
        if (answer != "全国") city = answer;
    };
    if (address.count("SubAdministrativeArea")) tryName(text("SubAdministrativeArea"));
    if (address.count("State")) tryName(text("State"));
    if (address.count("SubLocality")) tryName(text("City"));
    if (address.count("Country")) tryName(text("Country"));
    // With no match, this text overwrites any earlier city in both items below, and the completion
    // still gets true.
    if (city.empty()) city = kLocateFailed;
    LocalStorage::setItemForKey(UserDefaultsCatalogue::kLocCity.name, Value(city));
    LocalStorage::setItemForKey(UserDefaultsCatalogue::kNativeParamCity.name, Value(city));
    LocalStorage::writeTimeMs(UserDefaultsCatalogue::kNativeParamCityCacheTime, now);
    deliver(true);
}
