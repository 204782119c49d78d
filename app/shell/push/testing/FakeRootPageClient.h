#pragma once
// Tests only: a root-page client installed for the fake's life; the tab choice is a function
// the test may replace (nothing, by default).
#include <functional>

#include "app/shell/push/RootPageClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeRootPageClient : public RootPageClient {
public:
    std::function<void(platform::ViewController& root, int tab)> select = [](platform::ViewController&, int) {};

    void selectTab(platform::ViewController& root, int tab) override { select(root, tab); }

private:
    platform::testing::ScopedClient<RootPageClient> installed_{*this};
};
