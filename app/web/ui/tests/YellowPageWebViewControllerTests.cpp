/*
 * Drives the yellow page controller against a headless web view, with time moved by hand through
 * advance(), so each rule shows up as a frame, an alert, a recorded call or an address. Most tests
 * open a page inside the navigation controller, then follow() a link as page script would and look
 * at what the controller made of it. The prompt test skips this path and calls the delegate
 * methods itself, which lets it place each start and finish at an exact moment. Map, telephone and
 * picture links share one pattern: when the controller takes the link over, the web view stays on
 * its current address.
 */
#include "app/web/tests/PageTestSupport.h"
#include "WebTestSupport.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/web/ui/YellowPageWebViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/kits/PhotoAlbumSink.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLOpener.h"

using platform::Rect;
using platform::WebError;

namespace {

const char kBase[] = "https://svc.test/page/";
const std::string kShop = std::string(kBase) + "shop.html";
const std::string kIndex = std::string(kBase) + "index.html";
const std::string kCity = std::string(kBase) + "indexCity.html";
const char kEvil[] = "https://evil.test/x.html";

// The page's callback turns its argument into text, so the outcomes can be joined and compared, as
// in "true,false,false".
const char kPageFunctions[] = "var results = []; function f(ok) { results.push(String(ok)); }";

class YellowPageTest : public webtest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        AppConfiguration::setMapHost("maps.test");
        // The foreign page gets the same script as the others, so a test that finds no effect
        // there cannot blame a missing f().
        for (const auto& url : {kShop, kIndex, kCity, std::string(kEvil)})
            platform::HeadlessWebView::registerDocument(url,
                                                        {"Doc " + url.substr(url.rfind('/') + 1), {kPageFunctions}});
        // Stands in for dialling: a confirmed call leaves one text here, such as
        // "10086/YellowPage".
        webPages.call = [this](const std::string& number, const std::string& source) {
            calls.push_back(number + "/" + source);
        };
    }
    void TearDown() override {
        platform::URLOpener::resetForTesting();
        platform::PhotoAlbumSink::resetForTesting();
        PageTest::TearDown();
    }
    // Brings a page to its settled state. Address and title are set before loadURL(), and the
    // final half second outlasts the loading prompt, so a loaded page is already revealed when a
    // test receives it.
    std::shared_ptr<YellowPageWebViewController> open(const std::string& url, const std::string& title = "") {
        auto page = std::make_shared<YellowPageWebViewController>();
        page->setUrl_string(url);
        page->setWeb_title(title);
        page->view()->setFrame(Rect(0, 0, screenWidth(), applicationFrameHeight() - 50 + headerBarTopOffset()));
        page->loadURL();
        navigation->pushViewController(page, false);
        settle();
        advance(0.5);
        return page;
    }
    // The cast is unchecked; it holds only while the controller's web view is a HeadlessWebView.
    static platform::HeadlessWebView& web(YellowPageWebViewController& page) {
        return static_cast<platform::HeadlessWebView&>(*page.web_view());
    }
    // The page follows a link.
    static void follow(YellowPageWebViewController& page, const std::string& url) {
        // The address is pasted into a single-quoted script literal, so it must contain no quote
        // or backslash. The ASSERT below ends this helper only; the calling test runs on.
        web(page).evaluate("location.href = '" + url + "';");
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    static bool revealed(YellowPageWebViewController& page) { return !page.webViewArea()->isHidden(); }
    // Reads the last alert in the list. No alert gives the same answer as an untitled one, so
    // callers treat an empty title as "nothing shown".
    static std::string alertTitle() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? "" : alerts.back()->title();
    }

    std::vector<std::string> calls;
};

}  // namespace

TEST_F(YellowPageTest, TheLoadingPromptStaysHalfASecondPerPage) {
    auto a = std::make_shared<YellowPageWebViewController>();
    auto b = std::make_shared<YellowPageWebViewController>();
    a->view();
    b->view();
    auto& wa = *a->web_view();
    auto& wb = *b->web_view();

    // The start is at 0 and the finish at 0.1 s. The page stays covered until 0.1 + 0.4 = 0.5 s
    // after the start, although the load itself is over.
    a->webViewDidStartLoad(wa);
    EXPECT_FALSE(a->loadingView()->isHidden());
    EXPECT_TRUE(a->loadingDissy()->animationForKey("rotationAnimation"));
    advance(0.1);
    a->webViewDidFinishLoad(wa);
    EXPECT_FALSE(revealed(*a));
    advance(0.4);
    EXPECT_TRUE(revealed(*a));
    EXPECT_TRUE(a->loadingView()->isHidden());

    // A second page starting meanwhile does not hold the first one back.
    a->webViewDidStartLoad(wa);
    // Page a has used up its half second before b starts, so a is revealed at its finish while b
    // still has to wait. A start time shared between controllers would fail here.
    advance(0.5);
    b->webViewDidStartLoad(wb);
    a->webViewDidFinishLoad(wa);
    EXPECT_TRUE(revealed(*a));
    EXPECT_FALSE(revealed(*b));
    b->webViewDidFinishLoad(wb);
    advance(0.5);
    EXPECT_TRUE(revealed(*b));

    // A load that takes two seconds shows as it finishes; a cancellation changes nothing.
    a->webViewDidStartLoad(wa);
    advance(2);
    EXPECT_FALSE(revealed(*a));
    // The error kind decides, not the sign of the code: the prompt stays up after both, and the
    // later finish still reveals the page.
    for (int code : {-999, 999}) a->webViewDidFailLoad(wa, WebError{WebError::Kind::Cancelled, code, "", ""});
    EXPECT_FALSE(a->loadingView()->isHidden());
    a->webViewDidFinishLoad(wa);
    EXPECT_TRUE(revealed(*a));

    // A failure shows the reload prompt; its button loads the page's own address.
    a->setUrl_string(kShop);
    a->webViewDidFailLoad(wa, WebError{WebError::Kind::Failed, -1009, "", ""});
    EXPECT_FALSE(a->reloadView()->isHidden());
    EXPECT_FALSE(a->hasLoaded());
    a->reloadBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    advance(0.5);
    EXPECT_EQ(kShop, wa.currentURL());
    EXPECT_TRUE(revealed(*a));
}

TEST_F(YellowPageTest, TitlesAndTheShorterIndexPage) {
    auto shop = open(kShop);
    EXPECT_EQ("Doc shop.html", shop->headerTitle());
    // The area starts at 65 and is 503 high, so it ends at 568. The index page below is 50
    // shorter, 453, and ends at 518. Opened with no title argument, the page shows the document's
    // own.
    EXPECT_EQ(Rect(0, 65, 320, 548 - 65 + 20), shop->webViewArea()->frame());
    auto index = open(kIndex, "Fixed");
    EXPECT_EQ("Fixed", index->headerTitle());
    EXPECT_EQ(Rect(0, 65, 320, 548 - 65 + 20 - 50), index->webViewArea()->frame());
}

TEST_F(YellowPageTest, TelephoneLinksAskFirstAndOnlyFromTheApplicationsPages) {
    auto page = open(kShop);
    follow(*page, "tel:10086");
    EXPECT_EQ("10086", alertTitle());
    EXPECT_TRUE(calls.empty());
    // The button is found by its localized text. Up to this tap nothing has been dialled, which is
    // what the empty list above checks.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::Localization::localizedString("Call")));
    EXPECT_EQ((std::vector<std::string>{"10086/YellowPage"}), calls);
    EXPECT_EQ(kShop, page->web_view()->currentURL());

    follow(*page, "tel:10010");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::Localization::localizedString("Cancel")));
    // Still the one call from the first link; cancelling adds none.
    EXPECT_EQ(1u, calls.size());

    auto other = open(kEvil);
    follow(*other, "tel:10086");
    EXPECT_EQ("", alertTitle());
    EXPECT_EQ(kEvil, other->web_view()->currentURL());
}

TEST_F(YellowPageTest, MapLinksGoToTheSystemUnlessItRefuses) {
    const std::string map = "http://maps.test/?q=cafe", secure = "https://maps.test/?q=cafe";
    // Both addresses need a document, because the web view itself lands on them once the system
    // refuses or the link is https.
    for (const auto& url : {map, secure}) platform::HeadlessWebView::registerDocument(url, {"Map", {}});
    auto page = open(kShop);
    follow(*page, map);
    EXPECT_EQ(kShop, page->web_view()->currentURL());
    EXPECT_EQ((std::vector<std::string>{map}), platform::Application::sharedApplication().openedURLs());

    // With the system refusing, the same link falls back to an ordinary load in the page.
    platform::URLOpener::setAnswer(false);
    follow(*page, map);
    EXPECT_EQ(map, page->web_view()->currentURL());

    platform::URLOpener::setAnswer(true);
    follow(*page, secure);
    EXPECT_EQ(secure, page->web_view()->currentURL());
    // Only the first link reached the system: neither the refused one nor the https one adds an
    // entry, even though the opener was accepting again for the latter.
    EXPECT_EQ(1u, platform::Application::sharedApplication().openedURLs().size());
}

TEST_F(YellowPageTest, PictureLinksSaveAndTellThePage) {
    platform::testserver::HttpTestServer server;
    auto png = platform::Image::blank(2, 2)->pngData();
    server.on("GET", "/a.png", platform::testserver::Reply(200, std::string(png.begin(), png.end())));
    server.on("GET", "/text", platform::testserver::Reply(200, "not a picture"));
    ASSERT_TRUE(server.start());
    auto page = open(kShop);
    auto results = [&] { return web(*page).evaluate("results.join(',')"); };
    auto save = [&](const std::string& path, const std::string& callback = "f") {
        follow(*page, "pic:url=" + server.url(path) + "&callback=" + callback);
        // The download runs over a real loopback connection, so the alert is awaited. An alert
        // left over from an earlier save would end this wait at once, which is why each one is
        // dismissed before the next save.
        ASSERT_TRUE(platform::pumpUntil([&] { return !alertTitle().empty(); }, std::chrono::seconds(10)));
    };

    save("/a.png");
    EXPECT_EQ("true", results());
    EXPECT_EQ(1u, platform::PhotoAlbum::savedImages().size());
    EXPECT_EQ(platform::Localization::localizedString("save_image_succeed"), alertTitle());
    platform::ButtonPanel::dismissAllWithoutCallbacks();

    platform::PhotoAlbumSink::injectError("album full");
    save("/a.png");
    EXPECT_EQ(platform::Localization::localizedString("save_image_failed"), alertTitle());
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    save("/text");
    // One entry per save in order: stored, album error, then a body that is no picture. The album
    // still holds just the first image.
    EXPECT_EQ("true,false,false", results());
    EXPECT_EQ(1u, platform::PhotoAlbum::savedImages().size());
    EXPECT_EQ(kShop, page->web_view()->currentURL());
    platform::ButtonPanel::dismissAllWithoutCallbacks();

    // Refused without a trace: a callback that is not a function name, another origin.
    follow(*page, "pic:url=" + server.url("/a.png") + "&callback=alert(1)");
    auto other = open(kEvil);
    follow(*other, "pic:url=" + server.url("/a.png") + "&callback=f");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("", alertTitle());
    // Two requests for /a.png and one for /text; the two refused links were never fetched.
    EXPECT_EQ(3u, server.requestCount());

    // A link that does not split in two is an ordinary request.
    platform::URLRequest odd{"pic:url=http://127.0.0.1/?url=x&callback=f"};
    EXPECT_TRUE(page->webViewShouldStartLoad(*page->web_view(), odd, platform::NavigationType::LinkClicked, true));
    platform::URLRequest noCallback{"pic:url=http://127.0.0.1/a.png"};
    EXPECT_TRUE(
        page->webViewShouldStartLoad(*page->web_view(), noCallback, platform::NavigationType::LinkClicked, true));
}

TEST_F(YellowPageTest, GoingBack) {
    auto page = open(kShop);
    // Gives the web view one step of history, so the first press goes back within the page and
    // reveals the close button, and the second leaves the controller.
    follow(*page, kIndex);
    EXPECT_TRUE(page->shutDownBtn()->isHidden());
    page->gobackBtnPressed();
    settle();
    EXPECT_EQ(kShop, page->web_view()->currentURL());
    EXPECT_FALSE(page->shutDownBtn()->isHidden());
    EXPECT_EQ(page, navigation->topViewController());
    page->gobackBtnPressed();  // no history left
    settle();
    EXPECT_EQ(root, navigation->topViewController());

    auto city = open(kShop);
    follow(*city, kCity);
    // History exists here, yet one press leaves for the root: the city page does not step back to
    // the shop page.
    ASSERT_TRUE(city->web_view()->canGoBack());
    city->gobackBtnPressed();
    settle();
    EXPECT_EQ(root, navigation->topViewController());
}

TEST_F(YellowPageTest, AppearingLetsAQueuedAlertShow) {
    int checks = 0;
    // Has to be in place before open(), since the check is counted while the page is being pushed.
    webPages.alertCheck = [&] { ++checks; };
    auto page = open(kShop);
    EXPECT_EQ(1, checks);
    EXPECT_FALSE(navigation->interactivePopGestureRecognizer()->isEnabled());
}
