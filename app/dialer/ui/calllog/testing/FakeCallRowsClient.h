#pragma once
// Tests only: the rows' client installed for the fake's life; each answer is a function the
// test may replace (nothing happens, by default).
#include <functional>

#include "app/dialer/ui/calllog/CallRowsClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeCallRowsClient : public CallRowsClient {
public:
    std::function<void(int type)> alertType = [](int) {};
    std::function<void()> dialInputCleared = [] {};

    void addAlertType(int type) override { alertType(type); }
    void clearDialInput() override { dialInputCleared(); }

private:
    platform::testing::ScopedClient<CallRowsClient> installed_{*this};
};
