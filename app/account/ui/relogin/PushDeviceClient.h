#pragma once
// What the login contract asks of the push kit above it: the device token reported again
// (after a login and a logout). app/shell installs the one implementation; read through
// platform::Client<PushDeviceClient>::get(). Main thread.
#include <string>

#include "platform/base/Client.h"

class PushDeviceClient {
public:
    static constexpr const char* kClientName = "PushDeviceClient";
    virtual ~PushDeviceClient() = default;

    virtual void reportDevice(const std::string& token) = 0;
};
