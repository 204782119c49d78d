#pragma once
// What the upload tasks ask of the service exchanges above them: the contact and call-log
// uploads (the local-services update and the caller-identification check are clients of their
// own). app/shell installs the one implementation; read through
// platform::Client<ScheduledTasksClient>::get(). Off the main thread.
#include <cstdint>

#include "platform/base/Client.h"

class ScheduledTasksClient {
public:
    static constexpr const char* kClientName = "ScheduledTasksClient";
    virtual ~ScheduledTasksClient() = default;

    // True when the server took them.
    [[nodiscard]] virtual bool uploadContacts() = 0;
    // Count −1 for the whole history; true when the server took them.
    [[nodiscard]] virtual bool uploadCallLog(int32_t count) = 0;
};
