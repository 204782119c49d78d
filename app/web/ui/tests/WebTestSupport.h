#pragma once
// A headless web view on a trusted page, with helpers to play the page's side of the
// bridge: raw messages from the page, and the texts it received.
#include <gtest/gtest.h>

#include "app/foundation/AppConfiguration.h"
#include "app/web/WebPagesState.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ShareKit.h"
#include "platform/web/HeadlessWebView.h"

namespace webtest {

inline const char kPage[] = "https://svc.test/index.html";
inline const char kOtherPage[] = "https://svc.test/other.html";

// Page-side storage functions and a record of what native code handed the page.
inline const char kPageScript[] =
    "var stored = {}; var storageCalls = [];"
    "function setItemToStorage(k, v) { stored[k] = v; storageCalls.push(['set', k, v]); }"
    "function removeItemFromStorage(k) { delete stored[k]; storageCalls.push(['remove', k]); }";

struct Recorder : platform::WebViewDelegate {
    std::vector<std::string> events;
    bool webViewShouldStartLoad(platform::WebView&, const platform::URLRequest& r, platform::NavigationType,
                                bool) override {
        events.push_back("ask " + r.url);
        return true;
    }
    void webViewDidStartLoad(platform::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(platform::WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoad(platform::WebView&, const platform::WebError&) override { events.push_back("fail"); }
};

class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        platform::UserDefaults::resetAll();
        AppConfiguration::setServiceHosts({"svc.test"});
        for (const char* url : {kPage, kOtherPage, "https://evil.test/x.html"})
            platform::HeadlessWebView::registerDocument(url, {"Page", {kPageScript}});
        view = platform::HeadlessWebView::make();
    }
    void TearDown() override {
        WebPagesState::setLastWebView(nullptr);
        view.reset();
        platform::HeadlessWebView::clearDocuments();
        platform::ShareKit::resetForTesting();
        AppConfiguration::resetToDefaults();
        platform::UserDefaults::resetAll();
        platform::Clock::install(nullptr);
    }
    void load(const std::string& url) {
        view->loadRequest(platform::URLRequest{url});
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Records every message text from native code (the bridge script must be in).
    void recordIncoming() {
        view->evaluate(
            "var incoming = []; var handle = Tamarack._handleMessageFromShell;"
            "Tamarack._handleMessageFromShell = function (t) { incoming.push(JSON.parse(t)); handle(t); };");
    }
    std::vector<platform::Value> incoming() {
        auto v =
            platform::Json::parse(view->evaluate("JSON.stringify(typeof incoming == 'undefined' ? [] : incoming)"));
        return v && v->isArray() ? v->arrayValue() : std::vector<platform::Value>{};
    }
    // The page sends these raw messages (a JSON array text) through the signal.
    void pageSends(const std::string& jsonArray) {
        view->evaluate("(function () { var once = " + jsonArray +
                       "; var fetch = Tamarack._fetchQueue; Tamarack._fetchQueue = function () {"
                       " Tamarack._fetchQueue = fetch; return JSON.stringify(once); };"
                       " location.href = 'tmrkscheme://__TMRK_QUEUE_MESSAGE__'; })();");
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    std::shared_ptr<platform::HeadlessWebView> view;
    Recorder owner;
    FakeAppContext appContext_;  // pages find no navigation unless a test gives one
};

}  // namespace webtest
