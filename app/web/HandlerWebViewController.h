#pragma once
// The general in-app browser page with the page commands: a page-command handler on its
// web view (when the page may have the script bridge), and the start-up data sent to
// the page after every finished load. Most callers use this page.
#include <memory>
#include <string>

#include "app/web/CommonWebViewController.h"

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

    // Makes the shared helpers open web addresses in this page.
    static void installAsWebPageMaker();

private:
    std::unique_ptr<FennickWebHandler> webHandler_;
    bool scriptBridgeAllowed_ = true;
};
