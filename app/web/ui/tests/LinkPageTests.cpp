/*
 * Starts a link whose query holds a raw Chinese character and checks that the page pushed for it
 * both keeps and loads the escaped address, where 上 becomes its UTF-8 bytes, %E4%B8%8A.
 */
#include "app/web/tests/PageTestSupport.h"
#include "app/web/QXUrl.h"
#include "app/web/ui/LinkPage.h"
#include "app/web/ui/YellowPageWebViewController.h"

namespace {
using LinkPageTest = webtest::PageTest;
}  // namespace

TEST_F(LinkPageTest, OpeningALinkPushesALocalServicesPageWithTheEscapedAddress) {
    platform::HeadlessWebView::registerDocument("https://svc.test/page/x.html?q=%E4%B8%8A", {"X", {}});
    QXUrl link = QXUrl::initWithUrl("https://svc.test/page/x.html?q=上");
    link.startWebView();
    settle();
    auto page = std::dynamic_pointer_cast<YellowPageWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ("https://svc.test/page/x.html?q=%E4%B8%8A", page->url_string());
    EXPECT_EQ("https://svc.test/page/x.html?q=%E4%B8%8A", page->web_view()->currentURL());
}
