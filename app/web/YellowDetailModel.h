#pragma once
// Finds the device's position once per start, turns it into a street address and a
// city through the reverse geocoder, and leaves all three with the time of the fix in
// the page storage. Its completion runs at most once per start, with whether a
// position was found. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Location.h"

class YellowDetailModel : public platform::LocationManagerDelegate {
public:
    using Completion = std::function<void(bool success, const platform::Coordinate& location)>;

    // With a location manager at the best accuracy; starts nothing.
    explicit YellowDetailModel(Completion completion);
    // Without a location manager: never produces a position.
    YellowDetailModel();
    ~YellowDetailModel() override;

    // False (and nothing done) when location access is denied for the application.
    bool startLoaction();
    void updateAccuracy(double metres);
    void updateBlock(Completion completion) { completion_ = std::move(completion); }
    const platform::Coordinate& currentLocation() const { return currentLocation_; }
    platform::LocationManager* locationManager() const { return locationManager_.get(); }

    static std::string distacneFormat(int distance);

    void locationManagerDidUpdate(platform::LocationManager&, const platform::LocationFix& fix,
                                  const std::optional<platform::LocationFix>& previous) override;
    void locationManagerDidFail(platform::LocationManager&, const std::string& error) override;

private:
    void geocoded(const std::vector<platform::Placemark>& placemarks, bool failed, long long now);
    void deliver(bool success);

    std::unique_ptr<platform::LocationManager> locationManager_;
    platform::Coordinate currentLocation_;
    bool hasStartNetworkAction_ = false;
    Completion completion_;
    uint64_t start_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
