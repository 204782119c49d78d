#pragma once
// The cloud identification of numbers and the installation's activation. The service
// layer installs the cloud query at start-up (a fake in tests); without one there is no
// cloud service and every number comes back unidentified at level 0.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CloudCallerIdInfo.h"

class CalderExecutorHelper {
public:
    // The service's answer items for the numbers, or nothing when the request failed.
    using CloudQuery = std::function<std::optional<std::vector<CloudCallerIdInfo>>(const std::vector<std::string>&)>;

    // Synchronous: one record per asked number. Identified numbers come from the answer
    // (level 2 or 5); the others are empty records of the number, level 1 when the
    // service answered and 0 when it did not. Numbers that are not valid normalised
    // numbers are not sent. Each record carries the number as it was asked, so that the
    // cache keeps one form of it.
    static CallerIDInfoList queryCallerIdInfo(const std::vector<std::string>& numbers);

    // Installs the cloud query (the service layer; a fake in tests); null removes it.
    static void setCloudQuery(CloudQuery query);

    // Activates for this version: "new" when no version was activated, "upgrade" when an
    // older one was; otherwise NO, unsent.
    static bool activateZuviForInstallation();
};
