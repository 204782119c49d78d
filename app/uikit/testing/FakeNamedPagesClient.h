#pragma once
// Tests only: a named-pages client installed for the fake's life; the page is a function the
// test may replace (none, by default). Every name asked for is recorded.
#include <functional>
#include <vector>

#include "app/uikit/NamedPagesClient.h"
#include "platform/base/testing/ScopedClient.h"
#include "platform/ui/ViewController.h"

class FakeNamedPagesClient : public NamedPagesClient {
public:
    std::vector<std::string> names;
    std::function<std::shared_ptr<platform::ViewController>(const std::string&)> page = [](const std::string&) {
        return std::shared_ptr<platform::ViewController>();
    };

    std::shared_ptr<platform::ViewController> makeNamedPage(const std::string& name) override {
        names.push_back(name);
        return page(name);
    }

private:
    platform::testing::ScopedClient<NamedPagesClient> installed_{*this};
};
