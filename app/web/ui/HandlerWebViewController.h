#pragma once
// The general in-app browser page with the page commands: a page-command handler on its
// web view (when the page may have the script bridge), and the start-up data sent to
// the page after every finished load. Most callers use this page.
#include <memory>
#include <optional>
#include <string>

#include "app/web/ui/CommonWebViewController.h"

class FennickWebHandler;

class HandlerWebViewController : public CommonWebViewController {
public:
    HandlerWebViewController();
    ~HandlerWebViewController() override;
    std::string className() const override { return "HandlerWebViewController"; }
    void viewDidLoad() override;
    // Replaces any earlier handler with a new one on the page's web view.
    void registerHandlerEvent();
    void webViewDidFinishLoad(platform::WebView&) override;

    // Whether the page gets the handler at all (the bridge itself answers only the
    // application's own pages). Read when the view is built.
    bool scriptBridgeAllowed() const { return scriptBridgeAllowed_; }
    void setScriptBridgeAllowed(bool allowed) { scriptBridgeAllowed_ = allowed; }
    FennickWebHandler* webHandler() const { return webHandler_.get(); }

    // A page for a web address (the in-app browser of the UI kit's page helpers).
    static std::shared_ptr<HandlerWebViewController> make(const std::string& url,
                                                          const std::optional<std::string>& title, bool scriptBridge);

private:
    std::unique_ptr<FennickWebHandler> webHandler_;
    bool scriptBridgeAllowed_ = true;
};
