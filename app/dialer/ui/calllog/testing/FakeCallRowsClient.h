#pragma once
// Tests only: the rows' clients (the dial pad's input, the alert queue) installed for the
// fake's life; each answer is a function the test may replace (nothing happens, by default).
#include <functional>

#include "app/dialer/ui/calllog/CallRowsClient.h"
#include "app/dialer/ui/calllog/RowAlertsClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeCallRowsClient : public CallRowsClient, public RowAlertsClient {
public:
    std::function<void(int type)> alertType = [](int) {};
    std::function<void()> dialInputCleared = [] {};

    void addAlertType(int type) override { alertType(type); }
    void clearDialInput() override { dialInputCleared(); }

private:
    platform::testing::ScopedClient<CallRowsClient> installed_{*this};
    platform::testing::ScopedClient<RowAlertsClient> alertsInstalled_{*this};
};
