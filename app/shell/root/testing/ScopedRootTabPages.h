#pragma once
// Tests only: a root page loaded while this object lives takes its tab pages from the given
// makers (an empty maker, or one that makes nothing: the application's page), and a dial-tab
// page that is not the application's own is tidied by `dialTidy` when the dial tab is left
// (the application's page clears its call-log filter and leaves edit and long-press modes
// itself); the previous ones come back after.
#include <functional>
#include <memory>

#include "platform/base/testing/ScopedExchange.h"

namespace platform {
class ViewController;
}

namespace root_page {
struct TabPages {
    using Maker = std::function<std::shared_ptr<platform::ViewController>()>;
    Maker contacts;
    Maker dial;
    Maker yellowPage;
    std::function<void(platform::ViewController& dialPage)> dialTidy;
};
// Replaces the test pages (empty: the application's) and returns the previous ones.
TabPages exchangeTabPagesForTesting(TabPages pages);
}  // namespace root_page

using ScopedRootTabPages = platform::testing::ScopedExchange<&root_page::exchangeTabPagesForTesting>;
