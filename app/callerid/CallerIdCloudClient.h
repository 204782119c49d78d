#pragma once
// What the caller identification asks of the layers above it: the cloud query of numbers
// (the caller-information request of the server operations). app/shell installs the one
// implementation; read through platform::Client<CallerIdCloudClient>::get().
#include <optional>
#include <string>
#include <vector>

#include "app/callerid/CloudCallerIdInfo.h"
#include "platform/base/Client.h"

class CallerIdCloudClient {
public:
    static constexpr const char* kClientName = "CallerIdCloudClient";
    virtual ~CallerIdCloudClient() = default;

    // The service's answer items for the valid normalised numbers, or nothing when the
    // request failed. Synchronous, on the calling thread (never the main thread).
    [[nodiscard]] virtual std::optional<std::vector<CloudCallerIdInfo>> query(
        const std::vector<std::string>& numbers) = 0;
};
