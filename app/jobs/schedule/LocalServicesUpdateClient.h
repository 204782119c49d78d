#pragma once
// What the local-services update task asks of the local-services library above it: the
// updater's run. app/shell installs the one implementation; read through
// platform::Client<LocalServicesUpdateClient>::get(). Main thread.
#include "platform/base/Client.h"

class LocalServicesUpdateClient {
public:
    static constexpr const char* kClientName = "LocalServicesUpdateClient";
    virtual ~LocalServicesUpdateClient() = default;

    virtual void runLocalServicesUpdate() = 0;
};
