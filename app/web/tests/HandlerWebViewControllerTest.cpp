/*
 * Opens three web addresses through FunctionUtility and checks the page that each one produces.
 * The pushPage seam collects the pages in a vector instead of showing them, so the test can read
 * back the address, the title and whether the script bridge is allowed.
 */
#include <gtest/gtest.h>

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/FunctionUtility.h"
#include "app/web/HandlerWebViewController.h"

TEST(HandlerWebViewController, WebAddressesOpenWithTheBridgeOnlyForServiceHostsOverHttps) {
    std::vector<std::shared_ptr<platform::ViewController>> pushed;
    FunctionUtility::Seams seams;
    seams.pushPage = [&](const FunctionUtility::Page& page) { pushed.push_back(page); };
    FunctionUtility::setSeams(seams);
    HandlerWebViewController::installAsWebPageMaker();
    AppConfiguration::setServiceHosts({"api.zuvi.cn"});

    struct Case {
        const char* url;
        bool bridge;
    } cases[] = {
        {"https://api.zuvi.cn/act", true}, {"http://api.zuvi.cn/act", false}, {"https://ad.example.com/", false}};
    for (const auto& c : cases) {
        // Emptied for each case, so that the size check proves one call pushed exactly one page.
        pushed.clear();
        ASSERT_TRUE(FunctionUtility::openUrlWithTitle(c.url, "Title"));
        ASSERT_EQ(1u, pushed.size());
        auto page = std::dynamic_pointer_cast<HandlerWebViewController>(pushed[0]);
        ASSERT_TRUE(page);
        EXPECT_EQ(c.url, page->url_string());
        EXPECT_EQ("Title", page->header_title());
        EXPECT_EQ(c.bridge, page->scriptBridgeAllowed()) << c.url;
    }
    // The seam captures `pushed` by reference and must not be called after this test returns.
    FunctionUtility::resetForTesting();
    AppConfiguration::resetToDefaults();
}
