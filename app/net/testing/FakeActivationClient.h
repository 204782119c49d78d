#pragma once
// Tests only: an activation client installed for the fake's life; the activation is a
// function the test may replace (refused, by default).
#include <functional>

#include "app/net/ActivationClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeActivationClient : public ActivationClient {
public:
    std::function<bool(int)> activation = [](int) { return false; };

    bool activate(int type) override { return activation(type); }

private:
    platform::testing::ScopedClient<ActivationClient> installed_{*this};
};
