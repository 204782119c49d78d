/*
 * Attaches a page-command handler to an in-app browser page and feeds it after each finished load.
 * The handler is built once the base has loaded the view, and it holds the page's web view and a
 * raw pointer to the page, so it must not outlive either.
 */
#include "app/web/ui/HandlerWebViewController.h"

#include "app/web/ui/CommonWebView.h"
#include "app/web/ui/FennickWebHandler.h"

HandlerWebViewController::HandlerWebViewController() = default;

HandlerWebViewController::~HandlerWebViewController() { webHandler_.reset(); }

void HandlerWebViewController::viewDidLoad() {
    CommonWebViewController::viewDidLoad();
    registerHandlerEvent();
}

void HandlerWebViewController::registerHandlerEvent() {
    // Dropping the old handler before the checks means that a call made after the bridge was
    // switched off leaves the page with none.
    webHandler_.reset();
    if (!scriptBridgeAllowed_ || !commonWebView()) return;
    webHandler_ = std::make_unique<FennickWebHandler>(
        commonWebView()->web_view(), std::static_pointer_cast<platform::ViewController>(shared_from_this()), this);
    webHandler_->registerHandler();
}

void HandlerWebViewController::webViewDidFinishLoad(platform::WebView& webView) {
    // Null when the bridge is not allowed.
    if (webHandler_) webHandler_->initPageData();
    CommonWebViewController::webViewDidFinishLoad(webView);
}

std::shared_ptr<HandlerWebViewController> HandlerWebViewController::make(const std::string& url,
                                                                         const std::optional<std::string>& title,
                                                                         bool scriptBridge) {
    auto page = std::make_shared<HandlerWebViewController>();
    page->setUrl_string(url);
    page->setHeader_title(title);
    page->setScriptBridgeAllowed(scriptBridge);
    return page;
}
