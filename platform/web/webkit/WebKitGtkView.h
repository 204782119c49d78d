#pragma once
// The web view of the running application, drawn by WebKitGTK in an offscreen GTK window.
// GTK and the engine run on the main thread: GLib's default main context is polled from
// the main run loop, so no second loop runs anywhere.
//
//   std::string why;
//   if (!platform::WebKitGtkView::startEngine({}, &why)) { /* no display: headless only */ }
//   platform::WebKitGtkView::installAsWebViewMaker();    // makeWebView() now makes these
//   ...
//   platform::WebKitGtkView::stopEngine();               // at the end: helper processes end too
//
// Differences from the headless view that callers see: script evaluation always answers
// later, never before it returns; start, finish and failure are the main frame's only;
// every navigation the engine asks about is reported as the main frame's (it does not say
// which frame asks). A refused navigation, and one to a scheme the engine cannot load
// ("tel:", the bridge's signal, ...), never shows up as a failure. A load that has not
// finished after its request's time-out (30 s when it names none) is stopped and fails
// as timed out.
//
// The engine's headers stay in the source: this one forward-declares.
#include <memory>
#include <string>

#include "platform/web/WebView.h"

namespace platform {

class Image;
class View;

class WebKitGtkView : public WebView, public std::enable_shared_from_this<WebKitGtkView> {
public:
    struct EngineOptions {
        // Where cookies, page storage and the cache are kept; empty keeps nothing on disk.
        std::string dataDirectory;
    };
    // Opens the display named by the environment and starts the engine and the polling of
    // GLib's main context from the main run loop. Main thread; once (later calls answer
    // whether the first one worked). False, with the reason, when no display opens.
    [[nodiscard]] static bool startEngine(const EngineOptions& options, std::string* error = nullptr);
    static bool engineRunning();
    // Drops the engine (every view must be gone) and waits, bounded, for its helper
    // processes to end; those still running then are killed. Main thread.
    static void stopEngine();
    // Makes makeWebView() answer views of this kind (headless ones once the engine stopped).
    static void installAsWebViewMaker();
    // Accepts this server certificate (PEM) for the host, whatever signed it.
    static bool allowCertificateForHost(const std::string& certificatePem, const std::string& host);

    // nullptr when the engine is not running.
    static std::shared_ptr<WebKitGtkView> make();
    ~WebKitGtkView() override;
    WebKitGtkView(const WebKitGtkView&) = delete;
    WebKitGtkView& operator=(const WebKitGtkView&) = delete;

    void loadRequest(const URLRequest& request) override;
    void loadHTMLString(const std::string& html, const std::string& baseURL) override;
    void reload() override;
    void stopLoading() override;
    bool canGoBack() const override;
    void goBack() override;
    std::string currentURL() const override;
    bool isLoading() const override;
    void evaluateScript(const std::string& script, ScriptCompletion completion) override;

    // The page's size in points (the offscreen window's).
    void setPageSize(int width, int height);
    // Takes a picture of the visible page; nullptr when that failed. The latest one is
    // what pageView() draws; a picture is also taken after every finished load.
    void snapshot(std::function<void(std::shared_ptr<Image>)> completion);
    std::shared_ptr<Image> lastSnapshot() const;
    // A view for the view tree that draws the latest picture over its bounds and gives the
    // page its size when laid out.
    std::shared_ptr<View> pageView();

    struct Impl;

private:
    WebKitGtkView();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
