#pragma once
// The cloud identification of numbers (through CallerIdCloudClient) and the
// installation's activation.
#include <string>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"

class CalderExecutorHelper {
public:
    // Synchronous: one record per asked number. Identified numbers come from the answer
    // (level 2 or 5); the others are empty records of the number, level 1 when the
    // service answered and 0 when it did not. Numbers that are not valid normalised
    // numbers are not sent. Each record carries the number as it was asked, so that the
    // cache keeps one form of it.
    static CallerIDInfoList queryCallerIdInfo(const std::vector<std::string>& numbers);

    // Activates for this version: "new" when no version was activated, "upgrade" when an
    // older one was; otherwise NO, unsent.
    static bool activateZuviForInstallation();
};
