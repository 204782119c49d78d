#pragma once
// Tests only: the calling popups' client installed for the fake's life. It keeps the pages
// asked to select their dial tab and answers `isRootTabs` (no page is the root tab page, by
// default).
#include <vector>

#include "app/calling/ui/popups/CallPopupsClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeCallPopupsClient : public CallPopupsClient {
public:
    std::vector<std::shared_ptr<platform::ViewController>> dialTabRoots;
    bool isRootTabs = false;

    bool selectDialTab(const std::shared_ptr<platform::ViewController>& root) override {
        dialTabRoots.push_back(root);
        return isRootTabs;
    }

private:
    platform::testing::ScopedClient<CallPopupsClient> installed_{*this};
};
