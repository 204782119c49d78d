#pragma once
// What the local-services tab asks of the push service, which lies beside the root pages:
// starting the push kit and reporting the device, each time the tab is about to show.
// app/shell installs the one implementation; read through
// platform::Client<LocalServicesTabClient>::get(). Main thread.
#include <string>

#include "platform/base/Client.h"

class LocalServicesTabClient {
public:
    static constexpr const char* kClientName = "LocalServicesTabClient";
    virtual ~LocalServicesTabClient() = default;

    // Starts the push kit and reports the device token (empty when none is known).
    virtual void startPush(const std::string& deviceToken) = 0;
};
