#pragma once
// What the web pages need of the local-services library above them, filled at launch:
// the web view of the local-services page shown last (the page storage pushes values
// into it), the city lookup of the location helper (the Chinese name the local-services
// pages use; "全国" until it is filled), and the web-page work space. Safe from any
// thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class WebView;
}

class YellowPageSeams {
public:
    // The web-page work space: "webpages" in the documents folder.
    static std::string webWorkSpacePath();

    // Held weakly: a closed page's view that is gone receives nothing.
    static std::shared_ptr<platform::WebView> lastWebView();
    static void setLastWebView(const std::shared_ptr<platform::WebView>& view);

    using CityLookup = std::function<std::string(const std::optional<std::string>& name)>;
    static void setCityLookup(CityLookup lookup);
    // The Chinese city name for a geocoded name, or "全国".
    static std::string selectedCity(const std::optional<std::string>& name);
};
