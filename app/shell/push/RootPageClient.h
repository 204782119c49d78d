#pragma once
// What the push and link handling asks of the root page above it: choosing a tab. app/shell
// installs the one implementation; read through platform::Client<RootPageClient>::get().
// Main thread.
#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class RootPageClient {
public:
    static constexpr const char* kClientName = "RootPageClient";
    virtual ~RootPageClient() = default;

    // Tabs: 0 contacts, 1 dial pad, 2 local services. Nothing when `root` is not the root page.
    virtual void selectTab(platform::ViewController& root, int tab) = 0;
};
