#pragma once
// The application's root page, as the web pages and the link handling know it: by its
// class name (the root page is in a library above them).
#include <memory>

namespace platform {
class ViewController;
}

class WebPageHooks {
public:
    // The class name of the application's root page.
    static constexpr const char* kRootPageClassName = "RootScrollViewController";
    static bool isRootPage(const std::shared_ptr<platform::ViewController>& page);
};
