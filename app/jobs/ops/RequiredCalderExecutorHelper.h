#pragma once
// What the servers need to know about the installation and the device, the activation
// run with it, and the call history in its upload form.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/BuildInfo.h"

class CallLogDataModel;
class CloudCallLogItem;

class RequiredCalderExecutorHelper {
public:
    static constexpr const char* kVersion = BuildInfo::kBuildNumber;
    static constexpr const char* kChannelCode = "010100";

    // Activates with the product key and this version; a successful "new" or "upgrade"
    // records the version under KEY_ACTIVATED_PRODUCT_VERSION. The feature executor's
    // activation (ServerActivation, the ActivationClient app/shell installs).
    static bool activateWithType(int type);
    // NO for an empty key or version. Stores the installation identifier once.
    static bool activateZuvi(const std::string& productKey, const std::string& version, int activeType);
    // The device's machine name.
    static std::string deviceInfo();

    using CloudCallLogs = std::optional<std::vector<std::shared_ptr<CloudCallLogItem>>>;
    // Newest first; −1 for the whole history. None when there are no calls.
    static CloudCallLogs recentlyCalllogsWithCount(int32_t count);
    // Calls from the date (s since 1970) until now, newest first.
    static CloudCallLogs calllogsSinceDate(double date);
    static CloudCallLogs cloudCallLogsFromOriginalCallLogs(const std::vector<std::shared_ptr<CallLogDataModel>>& calls);

    struct Coordinate {
        double latitude;
        double longitude;
    };
    // The phone's location is not used: always the no-location coordinate (−181, −181).
    static Coordinate currentLocation();
};
