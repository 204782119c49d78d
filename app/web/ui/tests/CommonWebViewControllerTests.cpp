#include "app/web/tests/PageTestSupport.h"
#include "WebTestSupport.h"
#include "app/web/ui/CommonWebView.h"
#include "app/web/ui/CommonWebViewController.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Rect;
using platform::Value;
using platform::WebError;

namespace {

class CommonWebViewControllerTest : public webtest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        for (auto [url, title] : {std::pair{"https://svc.test/a", "Title A"},
                                  {"https://svc.test/b", "Title B"},
                                  {"https://svc.test/untitled", ""}})
            platform::HeadlessWebView::registerDocument(url, {title, {webtest::kPageScript}});
    }
    template <class Page = CommonWebViewController>
    std::shared_ptr<Page> open(const std::string& url) {
        auto page = std::make_shared<Page>();
        page->setUrl_string(url);
        navigation->pushViewController(page, false);
        page->view();
        settle();
        return page;
    }
    static platform::HeadlessWebView& web(CommonWebViewController& page) {
        return static_cast<platform::HeadlessWebView&>(*page.commonWebView()->web_view());
    }
    static std::string title(CommonWebViewController& page) { return page.headerBar()->headerLabel()->text(); }
    static WebError error(WebError::Kind kind, int code) { return WebError{kind, code, "", ""}; }
};

}  // namespace

TEST_F(CommonWebViewControllerTest, HeaderGeometry) {
    auto page = open("https://svc.test/a");
    EXPECT_EQ(Rect(0, 0, 320, 65), page->headerBar()->frame());
    EXPECT_EQ(Rect(270, 20, 50, 45), page->refreshButton()->frame());
    EXPECT_EQ(Rect(0, 65, 320, 503), page->commonWebView()->frame());

    platform::Device::setSystemVersion("6.1");
    auto old = std::make_shared<CommonWebViewController>();
    old->view();
    EXPECT_EQ(Rect(0, 0, 320, 45), old->headerBar()->frame());
    EXPECT_EQ(Rect(270, 0, 50, 45), old->refreshButton()->frame());
    EXPECT_EQ(Rect(0, 45, 320, 523), old->commonWebView()->frame());

    auto hidden = std::make_shared<CommonWebViewController>();
    hidden->setIfHideHeaderBar(true);
    hidden->setViewFrame(Rect(0, 0, 320, 400));
    hidden->view();
    EXPECT_TRUE(hidden->headerBar()->isHidden());
    EXPECT_EQ(Rect(0, 0, 320, 400), hidden->commonWebView()->frame());
}

TEST_F(CommonWebViewControllerTest, LoadStates) {
    std::vector<std::string> callbacks;
    auto page = std::make_shared<CommonWebViewController>();
    page->setUrl_string("https://svc.test/a");
    page->setStartLoadAction([&](platform::WebView&) { callbacks.push_back("start"); });
    page->setFinishLoadAction([&](platform::WebView&) { callbacks.push_back("finish"); });
    page->setFailedLoadAction(
        [&](platform::WebView&, const WebError& e) { callbacks.push_back(std::to_string(e.code)); });
    navigation->pushViewController(page, false);
    page->view();
    auto& view = *page->commonWebView();
    auto& webView = web(*page);

    // The requested start shows loading; the first finish shows the page and its title.
    page->webViewDidStartLoad(webView);
    EXPECT_FALSE(view.loadingView()->isHidden());
    view.showPage();
    page->webViewDidStartLoad(webView);  // a frame's start
    EXPECT_TRUE(view.loadingView()->isHidden());
    settle();
    EXPECT_EQ("Title A", title(*page));
    EXPECT_FALSE(view.webArea()->isHidden());
    EXPECT_TRUE(view.hasLoaded());

    // Later documents do not change the title until the page reloads.
    webView.loadRequest(platform::URLRequest{"https://svc.test/b"});
    settle();
    EXPECT_EQ("Title A", title(*page));
    page->refreshButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    EXPECT_EQ("Title B", title(*page));

    // Failures: a blocked link, a cancellation (either sign), any other code.
    page->webViewDidFailLoad(webView, error(WebError::Kind::InterruptedByPolicy, 102));
    EXPECT_EQ(CommonWebViewController::kBlockedLinkText, view.reloadLabel()->text());
    EXPECT_TRUE(view.wifiView()->isHidden());
    EXPECT_FALSE(view.hasLoaded());
    view.setHasLoaded(true);
    view.showPage();
    for (int code : {-999, 999}) page->webViewDidFailLoad(webView, error(WebError::Kind::Cancelled, code));
    EXPECT_FALSE(view.webArea()->isHidden());
    EXPECT_TRUE(view.hasLoaded());
    page->webViewDidFailLoad(webView, error(WebError::Kind::Failed, -1009));
    EXPECT_FALSE(view.reloadView()->isHidden());
    EXPECT_FALSE(view.wifiView()->isHidden());
    EXPECT_NE(CommonWebViewController::kBlockedLinkText, view.reloadLabel()->text());

    EXPECT_EQ((std::vector<std::string>{"start", "start", "start", "finish", "start", "start", "finish", "102", "-999",
                                        "999", "-1009"}),
              callbacks);
}

TEST_F(CommonWebViewControllerTest, AFileWithAnAddressRefreshesTheFileAndThePromptLoadsTheAddress) {
    char folder[] = "/tmp/dialer-web-files-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    platform::Device::setResourcesDirectory(folder);
    ASSERT_TRUE(
        platform::Files::writeFileAtomically(std::string(folder) + "/about.html", std::string("<title>About</title>")));
    auto page = std::make_shared<CommonWebViewController>();
    page->setUrl_string("https://svc.test/b");
    page->setFile_name("about.html");
    page->view();
    settle();
    auto& webView = web(*page);
    EXPECT_EQ("About", title(*page));
    EXPECT_EQ(std::string("file://") + folder + "/", webView.currentURL());
    EXPECT_TRUE(page->commonWebView()->loadingView()->isHidden());

    page->reload();
    settle();
    EXPECT_EQ(std::string("file://") + folder + "/", webView.currentURL());

    page->webViewDidFailLoad(webView, error(WebError::Kind::Failed, -1009));
    page->commonWebView()->reloadBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    EXPECT_EQ("https://svc.test/b", webView.currentURL());
    EXPECT_FALSE(page->commonWebView()->webArea()->isHidden());
    platform::Files::remove(folder);
}

TEST_F(CommonWebViewControllerTest, HeaderStyleAndRefreshButton) {
    auto page = std::make_shared<CommonWebViewController>();
    page->setIfLight(true);
    page->view();
    EXPECT_EQ(platform::StatusBarStyle::LightContent, platform::Application::sharedApplication().statusBarStyle());
    EXPECT_EQ(platform::Color::whiteColor(), page->refreshButton()->currentTitleColor());
    page->setRefreshButton(true);
    EXPECT_TRUE(page->refreshButton()->isHidden());
    page->setHeaderBarLight(false);
    EXPECT_NE(platform::Color::whiteColor(), page->refreshButton()->currentTitleColor());
}

TEST_F(CommonWebViewControllerTest, PoppingOntoTheRootPageRestoresTheSkinsStatusBar) {
    CommonWebViewController::setStatusBarFromSkin();
    auto& app = platform::Application::sharedApplication();
    const auto skin = app.statusBarStyle();
    const auto other = skin == platform::StatusBarStyle::Default ? platform::StatusBarStyle::LightContent
                                                                 : platform::StatusBarStyle::Default;
    auto first = open("https://svc.test/a");
    auto second = open("https://svc.test/b");
    app.setStatusBarStyle(other);
    second->leftButtonAction();
    settle();
    EXPECT_EQ(first, navigation->topViewController());
    EXPECT_EQ(other, app.statusBarStyle());
    first->leftButtonAction();
    settle();
    EXPECT_EQ(skin, app.statusBarStyle());
}

TEST_F(CommonWebViewControllerTest, HandlerPageSendsStartupDataAtEveryFinish) {
    auto page = open<HandlerWebViewController>("https://svc.test/a");
    ASSERT_TRUE(page->webHandler());
    auto& webView = web(*page);
    ASSERT_EQ("object", webView.evaluate("typeof Tamarack"));
    webView.evaluate(
        "var got = []; var handle = Tamarack._handleMessageFromShell;"
        "Tamarack._handleMessageFromShell = function (t) { got.push(JSON.parse(t)); handle(t); };");
    webView.simulateFrameStart();
    webView.simulateFrameFinish();
    webView.simulateFrameStart();
    webView.simulateFrameFinish();
    settle();
    EXPECT_EQ("2", webView.evaluate("String(got.filter(function (m) { return m.data && 'token' in m.data; }).length)"));
    EXPECT_EQ("Title A", title(*page));

    // A page made for an outside address gets no handler.
    auto outside = std::make_shared<HandlerWebViewController>();
    outside->setScriptBridgeAllowed(false);
    outside->view();
    EXPECT_FALSE(outside->webHandler());
}
