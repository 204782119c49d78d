#pragma once
// Where and when an entry of the local-services index may be shown: the system, a time
// window, the chosen city and the versions of the application and of the deployed web
// package. Read once from the entry's "filter" object; the test reads the clock, the
// page-storage city and the package version anew each time. Absent fields test nothing.
// A plain value: read on the parsing queue, tested on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class IndexFilter {
public:
    // Null (or anything but an object) gives a filter without conditions.
    static IndexFilter initWithJson(const platform::Value& json);
    bool isValid() const;

    std::optional<std::string> os;
    std::optional<int64_t> start;
    std::optional<int64_t> duration;
    std::optional<std::vector<std::string>> openCities;
    std::optional<std::vector<std::string>> closeCities;
    std::optional<int32_t> minApiLevel;
    std::optional<int32_t> maxApiLevel;
    std::optional<int32_t> minVersion;
    std::optional<int32_t> maxVersion;
    std::optional<int32_t> minZip;
    std::optional<int32_t> maxZip;

    // The deployed web package version: "zip_current_version" read as a whole number, 0
    // when absent.
    static int32_t currentZipVersion();
    // From `start` included to `start` + `duration` excluded; no duration: open-ended.
    static bool windowOpen(int64_t now, int64_t start, std::optional<int64_t> duration);
    // Whole seconds since 1970 on the platform clock.
    static int64_t nowSeconds();
};
