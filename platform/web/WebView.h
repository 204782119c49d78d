#pragma once
// One web view, whatever engine draws it: loads, history, script evaluation, and a
// delegate that hears of navigation requests and of each frame's start, finish and
// failure. Everything runs on the main thread; completions are called there too.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/Duration.h"

namespace platform {

enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Values as the phone OS numbers them (1 reloads, ignoring locally cached data).
enum class CachePolicy {
    UseProtocol = 0,
    ReloadIgnoringLocalCache = 1,
    ReturnCacheElseLoad = 2,
    ReturnCacheDontLoad = 3
};

struct URLRequest {
    std::string url;
    CachePolicy cachePolicy = CachePolicy::UseProtocol;
    Duration timeout{60};
};

struct WebError {
    enum class Kind {
        Failed,               // the page could not be loaded (network, missing document, script engine)
        TimedOut,             // the request's time-out passed
        InterruptedByPolicy,  // code 102: the engine will not show the answer (a download, say)
        Cancelled,            // stopped, or replaced by another load
    };
    static constexpr int kInterruptedByPolicyCode = 102;
    static constexpr int kCancelledCode = -999;
    static constexpr int kTimedOutCode = -1001;
    static constexpr int kFailedCode = -1100;

    Kind kind = Kind::Failed;
    int code = kFailedCode;
    std::string url;
    std::string message;
};

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation, the page's own included; false refuses it silently.
    virtual bool webViewShouldStartLoad(WebView&, const URLRequest&, NavigationType, bool /*mainFrame*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const WebError&) {}
};

class WebView {
public:
    virtual ~WebView() = default;

    // Not owned; the delegate clears itself before it goes.
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }
    WebViewDelegate* delegate() const { return delegate_; }

    virtual void loadRequest(const URLRequest& request) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual std::string currentURL() const = 0;
    virtual bool isLoading() const = 0;

    // The script's result as text (empty for undefined and null), or nothing when it
    // threw or there is no document. Called on the main thread, possibly before return.
    using ScriptCompletion = std::function<void(const std::optional<std::string>&)>;
    virtual void evaluateScript(const std::string& script, ScriptCompletion completion) = 0;

protected:
    WebViewDelegate* delegate_ = nullptr;
};

}  // namespace platform

namespace platform {

// Makes the web views of pages: the application installs its engine's maker at start;
// until then (and in tests) the headless view is made.
std::shared_ptr<WebView> makeWebView();
void setWebViewMaker(std::function<std::shared_ptr<WebView>()> maker);

}  // namespace platform
