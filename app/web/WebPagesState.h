#pragma once
// The web view of the local-services page shown last (the page storage pushes values into
// it) and the web-page work space. The location helper's city names come from the web
// pages' client (WebCitiesClient::selectedCity). Safe from any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class WebView;
}

class WebPagesState {
public:
    // The web-page work space: "webpages" in the documents folder.
    static std::string webWorkSpacePath();

    // Held weakly: a closed page's view that is gone receives nothing.
    static std::shared_ptr<platform::WebView> lastWebView();
    static void setLastWebView(const std::shared_ptr<platform::WebView>& view);
};
