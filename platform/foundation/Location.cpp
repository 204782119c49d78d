#include "platform/foundation/Location.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"

namespace platform {

namespace {

struct State {
    LocationAuthorization status = LocationAuthorization::AuthorizedWhenInUse;
    LocationAuthorization requestAnswer = LocationAuthorization::AuthorizedWhenInUse;
    bool servicesEnabled = true;
    int requests = 0;
    std::vector<LocationManager*> managers;
    std::vector<Placemark> placemarks;
    std::optional<std::string> geocoderError;
    std::vector<Coordinate> geocodeRequests;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

LocationManager::LocationManager() { state().managers.push_back(this); }

LocationManager::~LocationManager() {
    auto& m = state().managers;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
}

LocationAuthorization LocationManager::authorizationStatus() { return state().status; }
bool LocationManager::locationServicesEnabled() { return state().servicesEnabled; }

void LocationManager::requestWhenInUseAuthorization() {
    ++state().requests;
    if (state().status == LocationAuthorization::NotDetermined) state().status = state().requestAnswer;
}

void LocationManager::setAuthorizationStatus(LocationAuthorization status) { state().status = status; }
void LocationManager::setLocationServicesEnabled(bool enabled) { state().servicesEnabled = enabled; }
void LocationManager::setAnswerToAuthorizationRequest(LocationAuthorization status) { state().requestAnswer = status; }
int LocationManager::authorizationRequests() { return state().requests; }

void LocationManager::injectFix(const LocationFix& fix) {
    auto managers = state().managers;
    for (auto* m : managers) {
        // A manager may go away while another one's delegate runs.
        auto& live = state().managers;
        if (std::find(live.begin(), live.end(), m) == live.end() || !m->updating_) continue;
        auto previous = m->last_;
        m->last_ = fix;
        if (m->delegate_) m->delegate_->locationManagerDidUpdate(*m, fix, previous);
    }
}

void LocationManager::injectFailure(const std::string& error) {
    auto managers = state().managers;
    for (auto* m : managers) {
        auto& live = state().managers;
        if (std::find(live.begin(), live.end(), m) == live.end() || !m->updating_) continue;
        if (m->delegate_) m->delegate_->locationManagerDidFail(*m, error);
    }
}

void LocationManager::resetForTesting() {
    auto managers = std::move(state().managers);
    state() = State{};
    state().managers = std::move(managers);
}

void Geocoder::reverseGeocode(const Coordinate& coordinate, Completion completion) {
    state().geocodeRequests.push_back(coordinate);
    auto placemarks = state().placemarks;
    auto error = state().geocoderError;
    if (!error && placemarks.empty()) error = "no result";
    RunLoop::main()->perform([completion = std::move(completion), placemarks, error] {
        if (completion) completion(error ? std::vector<Placemark>{} : placemarks, error);
    });
}

void Geocoder::setPlacemarks(std::vector<Placemark> placemarks) {
    state().placemarks = std::move(placemarks);
    state().geocoderError.reset();
}

void Geocoder::setError(const std::string& error) { state().geocoderError = error; }
std::vector<Coordinate> Geocoder::requests() { return state().geocodeRequests; }
void Geocoder::resetForTesting() {
    state().placemarks.clear();
    state().geocoderError.reset();
    state().geocodeRequests.clear();
}

}  // namespace platform
