/*
 * Simulates location services on one process-wide state that holds the live managers, the
 * authorization and the geocoder's prepared answer. Managers enter themselves on construction and
 * leave on destruction. Injected fixes and failures call the delegates directly, before the inject
 * call returns, while geocoder answers are queued on the main run loop.
 */
#include "platform/foundation/Location.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"

namespace platform {

namespace {

struct LocationState {
    LocationAuthorization status = LocationAuthorization::AuthorizedWhenInUse;
    LocationAuthorization requestAnswer = LocationAuthorization::AuthorizedWhenInUse;
    bool servicesEnabled = true;
    int requests = 0;
    // Not owned: each pointer is valid because the manager's destructor takes it out.
    std::vector<LocationManager*> managers;
    std::vector<Placemark> placemarks;
    std::optional<std::string> geocoderError;
    std::vector<Coordinate> geocodeRequests;
};

LocationState& locationState() {
    static LocationState s;
    return s;
}

}  // namespace

LocationManager::LocationManager() { locationState().managers.push_back(this); }

LocationManager::~LocationManager() {
    auto& m = locationState().managers;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
}

LocationAuthorization LocationManager::authorizationStatus() { return locationState().status; }
bool LocationManager::locationServicesEnabled() { return locationState().servicesEnabled; }

void LocationManager::requestWhenInUseAuthorization() {
    ++locationState().requests;
    // Only an undetermined status changes; a Denied one stays Denied whatever answer is set,
    // though the request is still counted.
    if (locationState().status == LocationAuthorization::NotDetermined)
        locationState().status = locationState().requestAnswer;
}

void LocationManager::setAuthorizationStatus(LocationAuthorization status) { locationState().status = status; }
void LocationManager::setLocationServicesEnabled(bool enabled) { locationState().servicesEnabled = enabled; }
void LocationManager::setAnswerToAuthorizationRequest(LocationAuthorization status) {
    locationState().requestAnswer = status;
}
int LocationManager::authorizationRequests() { return locationState().requests; }

void LocationManager::injectFix(const LocationFix& fix) {
    // Walks a copy, because a delegate may create or destroy managers and so change the list. One
    // created meanwhile waits for the next fix.
    auto managers = locationState().managers;
    for (auto* m : managers) {
        // A manager may go away while another one's delegate runs.
        auto& live = locationState().managers;
        // The pointer is looked up before it is followed, as it may already dangle. Reading
        // updating_ at this point lets one delegate stop a later manager within the same fix.
        if (std::find(live.begin(), live.end(), m) == live.end() || !m->updating_) continue;
        auto previous = m->last_;
        // Stored before the call, since the delegate may destroy this manager; m is not touched
        // afterwards.
        m->last_ = fix;
        if (m->delegate_) m->delegate_->locationManagerDidUpdate(*m, fix, previous);
    }
}

// Leaves last_ alone, so the next fix still reports the one before the failure as previous.
void LocationManager::injectFailure(const std::string& error) {
    auto managers = locationState().managers;
    for (auto* m : managers) {
        auto& live = locationState().managers;
        if (std::find(live.begin(), live.end(), m) == live.end() || !m->updating_) continue;
        if (m->delegate_) m->delegate_->locationManagerDidFail(*m, error);
    }
}

void LocationManager::resetForTesting() {
    // Carried across the reset: managers still alive would otherwise drop off the list and get no
    // more fixes.
    auto managers = std::move(locationState().managers);
    locationState() = LocationState{};
    locationState().managers = std::move(managers);
}

void Geocoder::reverseGeocode(const Coordinate& coordinate, Completion completion) {
    locationState().geocodeRequests.push_back(coordinate);
    // Copied now, so changing the prepared answer later does not alter a reply already queued.
    auto placemarks = locationState().placemarks;
    auto error = locationState().geocoderError;
    if (!error && placemarks.empty()) error = "no result";
    RunLoop::main()->perform([completion = std::move(completion), placemarks, error] {
        if (completion) completion(error ? std::vector<Placemark>{} : placemarks, error);
    });
}

void Geocoder::setPlacemarks(std::vector<Placemark> placemarks) {
    locationState().placemarks = std::move(placemarks);
    locationState().geocoderError.reset();
}

// The placemarks stay stored, but the error wins until setPlacemarks or a reset clears it.
void Geocoder::setError(const std::string& error) { locationState().geocoderError = error; }
std::vector<Coordinate> Geocoder::requests() { return locationState().geocodeRequests; }
void Geocoder::resetForTesting() {
    locationState().placemarks.clear();
    locationState().geocoderError.reset();
    locationState().geocodeRequests.clear();
}

}  // namespace platform
