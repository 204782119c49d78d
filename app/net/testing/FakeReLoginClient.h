#pragma once
// Tests only: a re-login client installed for the fake's life; the flow is a function the
// test may replace (nothing, by default).
#include <functional>

#include "app/net/ReLoginClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeReLoginClient : public ReLoginClient {
public:
    std::function<void()> flow = [] {};

    void reLogin() override { flow(); }

private:
    platform::testing::ScopedClient<ReLoginClient> installed_{*this};
};
