/*
 * Tests the headless web view with fixture documents: script contexts, history, navigations raised
 * by the page, failures, stops, timers and HTML text. The fixture installs a fake clock and sets a
 * recorder as the view's delegate. A test usually asks for something, pumps the main loop until it
 * is idle, and then compares the recorded events as one ordered list. Checks made before pumping
 * are about that very moment.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/web/HeadlessWebView.h"

using platform::HeadlessWebView;
using platform::NavigationType;
using platform::URLRequest;
using platform::WebError;

namespace {

// Writes each delegate call down as a short text, so that one comparison covers both which calls
// came and their order. `refuse` holds address prefixes.
struct Recorder : platform::WebViewDelegate {
    std::vector<std::string> events;
    std::vector<std::string> refuse;
    bool webViewShouldStartLoad(platform::WebView&, const URLRequest& r, NavigationType t, bool main) override {
        events.push_back(std::string(main ? "ask " : "ask-frame ") + r.url +
                         (t == NavigationType::Reload ? " reload" : ""));
        for (auto& p : refuse)
            if (r.url.rfind(p, 0) == 0) return false;
        return true;
    }
    void webViewDidStartLoad(platform::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(platform::WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoad(platform::WebView&, const WebError& e) override {
        events.push_back("fail " + std::to_string(e.code));
    }
};

class HeadlessWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock comes before the view, so that nothing the view schedules can land on the real
        // one.
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        view = HeadlessWebView::make();
        view->setDelegate(&rec);
    }
    void TearDown() override {
        // The view goes first: it holds a plain pointer to `rec`, and it should not outlive the
        // fake clock.
        view.reset();
        HeadlessWebView::clearDocuments();
        platform::Clock::install(nullptr);
    }
    void load(const std::string& url) {
        view->loadRequest(URLRequest{url});
        platform::pumpUntilIdle();
    }
    Recorder rec;
    std::shared_ptr<HeadlessWebView> view;
};

}  // namespace

TEST_F(HeadlessWebViewTest, DocumentsRunTheirScriptsInOrderInAContextOfTheirOwn) {
    HeadlessWebView::registerDocument("https://a.test/1", {"One", {"var x = 'a';", "x += 'b';"}});
    HeadlessWebView::registerDocument("https://a.test/2", {"Two", {}});
    load("https://a.test/1");
    EXPECT_EQ((std::vector<std::string>{"ask https://a.test/1", "start", "finish"}), rec.events);
    EXPECT_EQ("ab", view->evaluate("x"));
    EXPECT_EQ("One", view->title());
    load("https://a.test/2");
    EXPECT_EQ("undefined", view->evaluate("typeof x"));
    EXPECT_EQ("https://a.test/2", view->currentURL());
    ASSERT_TRUE(view->canGoBack());
    view->goBack();
    platform::pumpUntilIdle();
    EXPECT_EQ("https://a.test/1", view->currentURL());

    // Starts with a value, so an empty result proves that the completion ran. No pumping is
    // needed, because the headless view answers before evaluateScript returns.
    std::optional<std::string> result = std::string("unset");
    view->evaluateScript("throw new Error('x')", [&](const std::optional<std::string>& r) { result = r; });
    EXPECT_FALSE(result);
}

TEST_F(HeadlessWebViewTest, PageNavigationsAreAskedAfterTheScriptReturns) {
    HeadlessWebView::registerDocument("https://a.test/1", {"", {}});
    HeadlessWebView::registerDocument("https://a.test/2", {"", {}});
    rec.refuse = {"tmrkscheme:"};
    load("https://a.test/1");
    rec.events.clear();
    view->evaluate(
        "var f = document.createElement('iframe'); document.documentElement.appendChild(f);"
        "f.src = 'tmrkscheme://__TMRK_QUEUE_MESSAGE__';");
    EXPECT_TRUE(rec.events.empty());
    platform::pumpUntilIdle();
    // A refusal is silent: the question is the only event, with no start and no failure after it.
    EXPECT_EQ((std::vector<std::string>{"ask-frame tmrkscheme://__TMRK_QUEUE_MESSAGE__"}), rec.events);
    rec.events.clear();
    view->evaluate("location.href = 'https://a.test/2'");
    platform::pumpUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"ask https://a.test/2", "start", "finish"}), rec.events);
    rec.events.clear();
    view->evaluate("location.reload()");
    platform::pumpUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"ask https://a.test/2 reload", "start", "finish"}), rec.events);
}

TEST_F(HeadlessWebViewTest, FailuresStopsAndTimeouts) {
    load("https://missing.test/");
    EXPECT_EQ((std::vector<std::string>{"ask https://missing.test/", "start", "fail -1100"}), rec.events);

    HeadlessWebView::registerDocument("https://a.test/1", {"", {}});
    rec.events.clear();
    view->loadRequest(URLRequest{"https://a.test/1"});
    // Pumps only until the load has started; pumping until idle would let it finish, leaving
    // nothing to stop.
    platform::pumpUntil([&] { return view->isLoading(); });
    view->stopLoading();
    platform::pumpUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"ask https://a.test/1", "start", "fail -999"}), rec.events);

    load("https://a.test/1");
    view->evaluate("var fired = 0; setTimeout(function () { fired = 1; }, 5000);");
    platform::pumpUntilIdle();
    // Pumping until idle does not bring the 5 s timer due, so the flag is still 0; the 6 s allowed
    // below are enough to reach it.
    EXPECT_EQ("0", view->evaluate("String(fired)"));
    ASSERT_TRUE(platform::pumpUntil([&] { return view->evaluate("String(fired)") == "1"; }, platform::Duration(6.0)));
}

TEST_F(HeadlessWebViewTest, HtmlTextGivesTitleAndScripts) {
    view->loadHTMLString("<html><head><title>T</title><script>var y = 2;</script></head></html>", "file:///pkg/a.html");
    platform::pumpUntilIdle();
    EXPECT_EQ("T", view->title());
    EXPECT_EQ("2", view->evaluate("y"));
    EXPECT_EQ("file:///pkg/a.html", view->evaluate("location.href"));
}
