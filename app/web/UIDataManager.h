#pragma once
// The least of the home-page data manager that the page storage needs: the web view
// of the local-services page opened last. Held weakly: a closed page's view that is
// gone receives nothing.
#include <memory>

namespace platform {
class WebView;
}

class UIDataManager {
public:
    static UIDataManager& instance();
    std::shared_ptr<platform::WebView> web_view() const { return web_view_.lock(); }
    void setWeb_view(const std::shared_ptr<platform::WebView>& view) { web_view_ = view; }

private:
    std::weak_ptr<platform::WebView> web_view_;
};
