#pragma once
// Tests only: a first-launch guide client installed for the fake's life; its answers are
// functions the test may replace (nothing, by default).
#include <functional>
#include <string>

#include "app/presentation/ui/FirstLaunchGuideClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeFirstLaunchGuideClient : public FirstLaunchGuideClient {
public:
    std::function<void(const std::string& origin)> login = [](const std::string&) {};

    void startLogin(const std::string& origin) override { login(origin); }

private:
    platform::testing::ScopedClient<FirstLaunchGuideClient> installed_{*this};
};
