#pragma once
// What the push and link handling asks of the root page: choosing a tab. The root page
// installs the selector; until then choosing does nothing. Main thread.
#include <functional>

namespace platform {
class ViewController;
}

class RootPageAccess {
public:
    // Tabs: 0 contacts, 1 dial pad, 2 local services.
    using TabSelector = std::function<void(platform::ViewController& root, int tab)>;
    static void setTabSelector(TabSelector selector);
    static void selectTab(platform::ViewController& root, int tab);
};
