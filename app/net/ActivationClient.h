#pragma once
// What the feature executor asks of the layers above it for an activation: gathering the
// installation's and the device's description and sending it (RequiredCalderExecutorHelper).
// app/shell installs the one implementation; read through
// platform::Client<ActivationClient>::get().
#include "platform/base/Client.h"

class ActivationClient {
public:
    static constexpr const char* kClientName = "ActivationClient";
    virtual ~ActivationClient() = default;

    // 0 new, 1 renew, 2 upgrade; synchronous, on the calling thread (never the main
    // thread). True when the server took it.
    virtual bool activate(int type) = 0;
};
