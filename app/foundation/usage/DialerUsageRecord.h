#pragma once
// The application's front for usage records. Every operation returns at once, from any
// thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class DialerUsageRecord {
public:
    using Values = std::optional<platform::Value::Dictionary>;

    static void recordpathValues(const std::string& path, const Values& values);
    // With the local-services context ("user_tag", "version", "city", "clientNetWork")
    // under the caller's values.
    static void recordYellowPageValues(const std::string& path, const Values& values);
    static std::string getClientNetWorkType();
    static void recordPVInTimeOutTimeRawOffset(const std::string& pageName, int32_t inTime, int32_t outTime,
                                               int32_t rawOffset);
    // Records the crash record of the previous run ("ios_crash.plist" in the documents
    // folder) and deletes it.
    static void recordCrashReport();
};
