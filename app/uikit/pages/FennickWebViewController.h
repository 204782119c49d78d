#pragma once
// A base page that shows one web address in a web view under the header bar, with a
// small waiting indicator in the header while it loads and the page's own title taken
// into the header (unless the creator fixed one). Every navigation is allowed: this
// page carries no script bridge.
#include <memory>
#include <string>

#include "app/uikit/pages/FennickViewController.h"
#include "platform/web/WebView.h"

namespace platform {
class ActivityIndicatorView;
class View;
}  // namespace platform

class FennickWebViewController : public FennickViewController, public platform::WebViewDelegate {
public:
    ~FennickWebViewController() override;
    std::string className() const override { return "FennickWebViewController"; }
    void loadView() override;
    // Loads `url_string` once; again only after a failed load.
    void loadURL();

    const std::string& url_string() const { return url_string_; }
    void setUrl_string(const std::string& url) { url_string_ = url; }
    const std::shared_ptr<platform::WebView>& web_view() const { return web_view_; }
    void setWeb_view(const std::shared_ptr<platform::WebView>& view) { web_view_ = view; }
    // Where the web view is drawn on the page.
    const std::shared_ptr<platform::View>& webViewArea() const { return webViewArea_; }
    const std::string& web_title() const { return web_title_; }
    void setWeb_title(const std::string& title) { web_title_ = title; }
    bool hasLoaded() const { return hasLoaded_; }
    void setHasLoaded(bool loaded) { hasLoaded_ = loaded; }
    const std::shared_ptr<platform::ActivityIndicatorView>& wait_indicator() const { return wait_indicator_; }

    bool webViewShouldStartLoad(platform::WebView&, const platform::URLRequest&, platform::NavigationType,
                                bool mainFrame) override;
    void webViewDidStartLoad(platform::WebView&) override;
    void webViewDidFinishLoad(platform::WebView&) override;
    void webViewDidFailLoad(platform::WebView&, const platform::WebError&) override;

private:
    std::shared_ptr<platform::ActivityIndicatorView> wait_indicator_;
    bool hasLoaded_ = false;
    std::string url_string_;
    std::shared_ptr<platform::WebView> web_view_;
    std::shared_ptr<platform::View> webViewArea_;
    std::string web_title_;
};
