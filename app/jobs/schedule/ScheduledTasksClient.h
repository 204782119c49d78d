#pragma once
// The work of the scheduled tasks that leaves this library: the local-services updater's
// run (above it), the offline caller-identification update check, and the contact and
// call-log uploads (the service exchanges). app/shell installs the one implementation;
// read through platform::Client<ScheduledTasksClient>::get(). Tasks run it off the main
// thread except the local-services update.
#include <cstdint>

#include "platform/base/Client.h"

class ScheduledTasksClient {
public:
    static constexpr const char* kClientName = "ScheduledTasksClient";
    virtual ~ScheduledTasksClient() = default;

    virtual void runLocalServicesUpdate() = 0;
    virtual void checkCallerIdUpdate() = 0;
    // True when the server took them.
    [[nodiscard]] virtual bool uploadContacts() = 0;
    // Count −1 for the whole history; true when the server took them.
    [[nodiscard]] virtual bool uploadCallLog(int32_t count) = 0;
};
