#pragma once
// The simulated phone's location services: the application's authorisation, the
// device-wide switch, location managers with a desired accuracy, and a reverse
// geocoder. Fixes and failures are injected on the device side and reach every
// manager that is updating; the geocoder answers from a table of placemarks, or with
// an error. Main thread only; reports and answers arrive on the main run loop.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

struct LocationFix {
    Coordinate coordinate;
    double timestamp = 0;  // seconds since 1970
};

enum class LocationAuthorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

inline constexpr double kLocationAccuracyBest = -1;
inline constexpr double kLocationAccuracyKilometer = 1000;

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdate(LocationManager&, const LocationFix& fix,
                                          const std::optional<LocationFix>& previous) = 0;
    virtual void locationManagerDidFail(LocationManager&, const std::string& error) = 0;
};

class LocationManager {
public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static LocationAuthorization authorizationStatus();
    static bool locationServicesEnabled();

    void setDelegate(LocationManagerDelegate* delegate) { delegate_ = delegate; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    void requestWhenInUseAuthorization();
    void startUpdatingLocation() { updating_ = true; }
    void stopUpdatingLocation() { updating_ = false; }
    bool isUpdating() const { return updating_; }

    // Device side.
    static void setAuthorizationStatus(LocationAuthorization status);
    static void setLocationServicesEnabled(bool enabled);
    // What a when-in-use request turns a not-determined status into.
    static void setAnswerToAuthorizationRequest(LocationAuthorization status);
    static void injectFix(const LocationFix& fix);
    static void injectFailure(const std::string& error);
    static int authorizationRequests();
    static void resetForTesting();

private:
    LocationManagerDelegate* delegate_ = nullptr;
    double desiredAccuracy_ = kLocationAccuracyBest;
    bool updating_ = false;
    std::optional<LocationFix> last_;
};

struct Placemark {
    std::string thoroughfare;     // street name
    std::string subThoroughfare;  // house number
    Value::Dictionary addressDictionary;
};

class Geocoder {
public:
    using Completion = std::function<void(const std::vector<Placemark>&, const std::optional<std::string>& error)>;
    // Answers later, on the main run loop.
    void reverseGeocode(const Coordinate& coordinate, Completion completion);

    // Device side: the answer for every request from now on.
    static void setPlacemarks(std::vector<Placemark> placemarks);
    static void setError(const std::string& error);
    static std::vector<Coordinate> requests();
    static void resetForTesting();
};

}  // namespace platform
