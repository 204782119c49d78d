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
    std::function<void(const std::string& url, const std::string& title)> webPage = [](const std::string&,
                                                                                       const std::string&) {};

    void startLogin(const std::string& origin) override { login(origin); }
    void openWebPage(const std::string& url, const std::string& title) override { webPage(url, title); }

private:
    platform::testing::ScopedClient<FirstLaunchGuideClient> installed_{*this};
};
