#pragma once
// Tests only: a browser-page client installed for the fake's life; the page is a function
// the test may replace (a plain page, by default). Every request is recorded.
#include <functional>
#include <vector>

#include "app/uikit/BrowserPageClient.h"
#include "platform/base/testing/ScopedClient.h"
#include "platform/ui/ViewController.h"

class FakeBrowserPageClient : public BrowserPageClient {
public:
    struct Request {
        std::string url;
        std::optional<std::string> title;
        bool scriptBridge;
    };
    std::vector<Request> requests;
    std::function<std::shared_ptr<platform::ViewController>(const Request&)> page = [](const Request&) {
        return std::make_shared<platform::ViewController>();
    };

    std::shared_ptr<platform::ViewController> makeBrowserPage(const std::string& url,
                                                              const std::optional<std::string>& title,
                                                              bool scriptBridge) override {
        requests.push_back({url, title, scriptBridge});
        return page(requests.back());
    }

private:
    platform::testing::ScopedClient<BrowserPageClient> installed_{*this};
};
