#pragma once
// Tests only: the after-call page's registry installed for the fake's life (no page is
// registered, by default).
#include <functional>

#include "app/calling/AfterCallPagesClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeAfterCallPagesClient : public AfterCallPagesClient {
public:
    std::function<bool(const std::string& className)> registered = [](const std::string&) { return false; };

    bool isRegisteredPage(const std::string& className) override { return registered(className); }

private:
    platform::testing::ScopedClient<AfterCallPagesClient> installed_{*this};
};
