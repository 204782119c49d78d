#pragma once
// What the UI kit's page helpers ask of the in-app browser above them: a browser page for a
// web address (HandlerWebViewController). app/shell installs the one implementation; read
// through platform::Client<BrowserPageClient>::get().
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class BrowserPageClient {
public:
    static constexpr const char* kClientName = "BrowserPageClient";
    virtual ~BrowserPageClient() = default;

    // A new page showing `url` under `title`; `scriptBridge` says whether it may get the
    // script bridge. Main thread.
    virtual std::shared_ptr<platform::ViewController> makeBrowserPage(const std::string& url,
                                                                      const std::optional<std::string>& title,
                                                                      bool scriptBridge) = 0;
};
