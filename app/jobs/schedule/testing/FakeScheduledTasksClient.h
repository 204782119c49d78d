#pragma once
// Tests only: the scheduled tasks' clients (the uploads, the local-services update, the
// caller-identification check) installed for the fake's life; each piece of work is a
// function the test may replace (nothing happens and uploads fail, by default).
#include <functional>

#include "app/jobs/schedule/CallerIdUpdateClient.h"
#include "app/jobs/schedule/LocalServicesUpdateClient.h"
#include "app/jobs/schedule/ScheduledTasksClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeScheduledTasksClient : public ScheduledTasksClient,
                                 public LocalServicesUpdateClient,
                                 public CallerIdUpdateClient {
public:
    std::function<void()> localServicesUpdate = [] {};
    std::function<void()> callerIdUpdate = [] {};
    std::function<bool()> contactUpload = [] { return false; };
    std::function<bool(int32_t)> callLogUpload = [](int32_t) { return false; };

    void runLocalServicesUpdate() override { localServicesUpdate(); }
    void checkCallerIdUpdate() override { callerIdUpdate(); }
    [[nodiscard]] bool uploadContacts() override { return contactUpload(); }
    [[nodiscard]] bool uploadCallLog(int32_t count) override { return callLogUpload(count); }

private:
    platform::testing::ScopedClient<ScheduledTasksClient> installed_{*this};
    platform::testing::ScopedClient<LocalServicesUpdateClient> updateInstalled_{*this};
    platform::testing::ScopedClient<CallerIdUpdateClient> callerIdInstalled_{*this};
};
