#pragma once
// A web view without a screen, for tests: documents are fixtures registered by URL
// (a title and scripts run in order), each document gets its own script context, and
// the page's `location.href`, `location.reload()`, `history.back()` and an iframe's
// `src` raise navigation requests once the running script has returned. `setTimeout`
// runs on the main run loop (and so on the fake clock). Tests can also script frame
// events: a frame's start, finish and failure, and a finish without a start.
#include <map>
#include <memory>
#include <vector>

#include "platform/web/WebView.h"

namespace platform {

class HeadlessWebView : public WebView, public std::enable_shared_from_this<HeadlessWebView> {
public:
    struct Document {
        std::string title;
        std::vector<std::string> scripts;
    };
    // Process-wide fixture table; a URL not in it fails to load.
    static void registerDocument(const std::string& url, Document document);
    static void clearDocuments();

    static std::shared_ptr<HeadlessWebView> make();
    ~HeadlessWebView() override;

    void loadRequest(const URLRequest& request) override;
    void loadHTMLString(const std::string& html, const std::string& baseURL) override;
    void reload() override;
    void stopLoading() override;
    bool canGoBack() const override;
    void goBack() override;
    std::string currentURL() const override;
    bool isLoading() const override { return loading_; }
    void evaluateScript(const std::string& script, ScriptCompletion completion) override;

    // What tests look at.
    std::string title() const;
    const URLRequest& lastRequest() const { return lastRequest_; }
    int loadsStarted() const { return loadsStarted_; }
    // Evaluates and answers the result at once ("" when it threw).
    std::string evaluate(const std::string& script);

    // Scripted frame events, delivered at once.
    void simulateFrameStart();
    void simulateFrameFinish();
    void simulateFrameFailure(const WebError& error);

    struct Engine;

private:
    HeadlessWebView();
    void navigate(const URLRequest& request, NavigationType type, bool addToHistory);
    void beginDocument(uint64_t load, const URLRequest& request, bool addToHistory, std::optional<Document> inline_);
    void finishDocument(uint64_t load, const Document& document);
    void raise(const std::string& url, bool mainFrame, NavigationType type);
    void runPending();
    void fail(WebError::Kind kind, int code, const std::string& message);

    std::unique_ptr<Engine> engine_;
    URLRequest lastRequest_;
    std::string url_;
    std::vector<std::string> history_;
    uint64_t load_ = 0;
    bool loading_ = false;
    int loadsStarted_ = 0;
    struct Pending {
        std::string url;
        bool mainFrame;
        NavigationType type;
    };
    std::vector<Pending> pending_;
    bool pendingPosted_ = false;

    friend struct EngineAccess;
};

}  // namespace platform
