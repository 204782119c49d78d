#pragma once
// Tests only: the presentation manager's client installed for the fake's life. Each answer
// is a function the test may replace; by default no page opens and the call-back numbers
// are refused.
#include <functional>

#include "app/presentation/PresentationClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakePresentationClient : public PresentationClient {
public:
    std::function<bool(const std::string&)> localPage = [](const std::string&) { return false; };
    std::function<bool(const std::string&, const std::string&, bool)> webPage =
        [](const std::string&, const std::string&, bool) { return false; };
    std::function<bool(const std::vector<std::string>&)> callbackNumbers = [](const std::vector<std::string>&) {
        return false;
    };

    bool launchLocalPage(const std::string& name) override { return localPage(name); }
    bool openWebPage(const std::string& url, const std::string& title, bool requestToken) override {
        return webPage(url, title, requestToken);
    }
    bool updateCallbackNumbers(const std::vector<std::string>& numbers) override { return callbackNumbers(numbers); }

private:
    platform::testing::ScopedClient<PresentationClient> installed_{*this};
};
