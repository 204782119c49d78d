/*
 * Adds a web area, a web view and a waiting indicator to the standard page and drives them from
 * the web view's callbacks. loadURL starts the request, the start, finish and fail callbacks run
 * the indicator and hasLoaded_, and a finished load may put the document's title into the header.
 */
#include "app/uikit/pages/FennickWebViewController.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/ActivityIndicatorView.h"

// The web view is shared and can outlive the page, so its pointer back is cleared, but only while
// it still names this page.
FennickWebViewController::~FennickWebViewController() {
    if (web_view_ && web_view_->delegate() == this) web_view_->setDelegate(nullptr);
}

void FennickWebViewController::loadView() {
    FennickViewController::loadView();
    auto root = view();
    // For 415 the web page test expects a height of 503, so the area runs from 65 to 568.
    webViewArea_ = std::make_shared<platform::View>(
        platform::Rect{0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(415)});
    root->addSubview(webViewArea_);
    web_view_ = platform::makeWebView();
    web_view_->setDelegate(this);
    wait_indicator_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::White);
    wait_indicator_->setFrame(platform::Rect{screenWidth() - 100, headerBarTopOffset() + 10, 25, 25});
    root->addSubview(wait_indicator_);
}

void FennickWebViewController::loadURL() {
    // hasLoaded_ turns true only when a load finishes; a failure clears it, which opens this gate
    // again.
    if (url_string_.empty() || hasLoaded_) return;
    if (!web_view_) view();  // builds the page and its web view
    platform::URLRequest request;
    request.url = url_string_;
    request.cachePolicy = platform::CachePolicy::ReloadIgnoringLocalCache;
    request.timeout = platform::Duration(30);
    web_view_->loadRequest(request);
}

bool FennickWebViewController::webViewShouldStartLoad(platform::WebView&, const platform::URLRequest&,
                                                      platform::NavigationType, bool) {
    return true;
}

void FennickWebViewController::webViewDidStartLoad(platform::WebView&) { wait_indicator_->startAnimating(); }

void FennickWebViewController::webViewDidFailLoad(platform::WebView&, const platform::WebError&) {
    hasLoaded_ = false;
    wait_indicator_->stopAnimating();
}

void FennickWebViewController::webViewDidFinishLoad(platform::WebView& webView) {
    hasLoaded_ = true;
    wait_indicator_->stopAnimating();
    if (!web_title_.empty()) return;
    // The script's answer may come after the page is gone, so the weak link is tested before this
    // is touched. A missing or empty title keeps the header; a real one also changes
    // controllerId().
    auto weak = weak_from_this();
    webView.evaluateScript("document.title", [this, weak](const std::optional<std::string>& title) {
        if (weak.expired() || !title || title->empty()) return;
        setHeaderTitle(*title);
    });
}
