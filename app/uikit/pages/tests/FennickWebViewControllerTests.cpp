/*
 * Exercises the web page against a headless web view that serves documents registered in memory.
 * Each test sets an address, calls loadURL and pumps the dispatch queue until it is idle, because
 * the finish and fail callbacks and the title script have to run before the flag, the indicator
 * and the header can be checked.
 */
#include "app/uikit/tests/UIKitPageTest.h"

#include "app/uikit/pages/FennickWebViewController.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/web/HeadlessWebView.h"

namespace {

class FennickWebViewControllerTest : public UIKitPageTest {
protected:
    void SetUp() override {
        UIKitPageTest::SetUp();
        platform::HeadlessWebView::registerDocument("https://pages.test/a", {"Page title", {}});
        platform::HeadlessWebView::registerDocument("https://pages.test/untitled", {"", {}});
        page = std::make_shared<FennickWebViewController>();
        // Asking for the view runs loadView, which creates the web view that web() dereferences.
        page->view();
    }
    void TearDown() override {
        page.reset();
        // The registered documents are shared by all headless web views, so they are cleared for
        // the next test.
        platform::HeadlessWebView::clearDocuments();
        UIKitPageTest::TearDown();
    }
    // The cast relies on makeWebView giving a headless view in the tests.
    platform::HeadlessWebView& web() { return static_cast<platform::HeadlessWebView&>(*page->web_view()); }
    std::shared_ptr<FennickWebViewController> page;
};

}  // namespace

TEST_F(FennickWebViewControllerTest, LoadsOnceWithTheCacheIgnoredAndTakesThePageTitle) {
    auto frame = page->webViewArea()->frame();
    EXPECT_EQ(platform::Rect(0, 65, 320, 503), frame);
    page->setUrl_string("https://pages.test/a");
    page->loadURL();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The first load has finished and set hasLoaded_, so this call returns at once and the count
    // below stays 1.
    page->loadURL();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, web().loadsStarted());
    EXPECT_EQ(platform::CachePolicy::ReloadIgnoringLocalCache, web().lastRequest().cachePolicy);
    EXPECT_EQ(platform::Duration(30), web().lastRequest().timeout);
    EXPECT_TRUE(page->hasLoaded());
    EXPECT_FALSE(page->wait_indicator()->isAnimating());
    EXPECT_EQ("Page title", page->headerTitle());
}

TEST_F(FennickWebViewControllerTest, AFixedTitleStaysAndAnUntitledPageLeavesTheHeader) {
    page->setHeaderTitle("Before");
    page->setUrl_string("https://pages.test/untitled");
    page->loadURL();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The document's title is empty, so the script's answer is dropped and the earlier header
    // remains.
    EXPECT_EQ("Before", page->headerTitle());

    auto fixed = std::make_shared<FennickWebViewController>();
    fixed->view();
    fixed->setWeb_title("Fixed");
    // setWeb_title only stops the document's title from being taken over; the header text has to
    // be set separately.
    fixed->setHeaderTitle("Fixed");
    fixed->setUrl_string("https://pages.test/a");
    fixed->loadURL();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("Fixed", fixed->headerTitle());
}

TEST_F(FennickWebViewControllerTest, AFailedLoadStopsTheIndicatorAndAllowsANewLoad) {
    // No document is registered under this address, so the load fails.
    page->setUrl_string("https://pages.test/missing");
    page->loadURL();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(page->wait_indicator()->isAnimating());
    EXPECT_FALSE(page->hasLoaded());
    page->setUrl_string("https://pages.test/a");
    page->loadURL();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(page->hasLoaded());
    // The failed load counts as well: one start for the missing page and one for the good page.
    EXPECT_EQ(2, web().loadsStarted());
}
