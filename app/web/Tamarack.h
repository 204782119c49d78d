#pragma once
// The script bridge between one web view and native code: JSON messages naming a
// handler on the other side, with callback ids for answers. The bridge is the web
// view's delegate and passes every event on to its owner's delegate. Each new
// document of a trusted page (the package's web pages, or an https page of a
// configured service host) is prepared once its loads have finished: the bridge
// script, the interface script with the page data, the page-storage replay, and the
// interface event. Other pages and sub-frames get nothing and are never answered.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/web/WebView.h"

class Tamarack : public platform::WebViewDelegate {
public:
    // Called with the answer; a null value stands for none.
    using ResponseCallback = std::function<void(const platform::Value&)>;
    // Called with the message's data (null when absent) and a callback that is always set.
    using Handler = std::function<void(const platform::Value& data, const ResponseCallback& respond)>;

    static std::unique_ptr<Tamarack> bridgeForWebView(const std::shared_ptr<platform::WebView>& webView,
                                                      platform::WebViewDelegate* webViewDelegate, Handler handler,
                                                      const std::string& resourceBundle = "");
    ~Tamarack() override;
    Tamarack(const Tamarack&) = delete;
    Tamarack& operator=(const Tamarack&) = delete;

    // Log lines go to standard error (tests: testing/ScopedTamarackLogSink.h).
    static void enableLogging(bool on = true);

    void send(const platform::Value& data, ResponseCallback responseCallback = nullptr);
    void callHandler(const std::string& handlerName, const platform::Value& data = platform::Value(),
                     ResponseCallback responseCallback = nullptr);
    void registerHandler(const std::string& name, Handler handler);
    bool hasHandler(const std::string& name) const { return messageHandlers_.count(name) > 0; }
    void reset();

    // Whether a document at this address may talk to native code: the package's own
    // "webpages", the deployed ones in the web-page work space, or https on a service host.
    static bool isTrustedPage(const std::string& url);

    // The page's message queue, as the JSON text the page hands over: each message is an
    // answer to one of ours, or goes to its handler; anything else is dropped.
    void processQueue(const std::string& text);

    // The eight replacements that make a message's JSON text one apostrophe-quoted literal.
    static std::string escapeForShell(const std::string& json);
    // The page data of the interface script, in placeholder order.
    static std::vector<std::string> interfaceValues();

    // Web-view events.
    bool webViewShouldStartLoad(platform::WebView&, const platform::URLRequest&, platform::NavigationType,
                                bool mainFrame) override;
    void webViewDidStartLoad(platform::WebView&) override;
    void webViewDidFinishLoad(platform::WebView&) override;
    void webViewDidFailLoad(platform::WebView&, const platform::WebError&) override;

    unsigned numRequestsLoading() const { return numRequestsLoading_; }

private:
    Tamarack() = default;
    void sendData(const platform::Value& data, ResponseCallback cb, const std::optional<std::string>& handlerName);
    void queueMessage(const platform::Value& message);
    void dispatchMessage(const platform::Value& message);
    void flushMessageQueue();
    void runLoadStep();
    void finishStartup();
    static void log(const std::string& action, const platform::Value& message);

    std::weak_ptr<platform::WebView> webView_;
    platform::WebViewDelegate* webViewDelegate_ = nullptr;
    std::optional<std::vector<platform::Value>> startupMessageQueue_;
    std::map<std::string, ResponseCallback> responseCallbacks_;
    std::map<std::string, Handler> messageHandlers_;
    long uniqueId_ = 0;
    Handler messageHandler_;
    std::string resourceBundle_;
    unsigned numRequestsLoading_ = 0;
    // Lets completions that outlive the bridge see that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
