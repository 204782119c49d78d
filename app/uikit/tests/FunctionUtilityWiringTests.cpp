// FunctionUtility with the application's own alerts, URL recorder and root navigation
// controller, and the fake page clients.
#include <gtest/gtest.h>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/testing/FakeBrowserRoute.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using FunctionUtilityWiringTest = FunctionUtilityWiringFixture;

// The stored flag decides whether there is an alert at all: with true the call returns false and
// shows nothing, with false it returns true and shows one alert. The system version then picks the
// wording and the address behind the settings button, so 8.4 leads to app-settings: and 7.1 to
// prefs:root=Privacy.
TEST_F(FunctionUtilityWiringTest, ContactAccessAlertByVersionOpensTheSettingsAddress) {
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kContactAccessibility, true);
    EXPECT_FALSE(FunctionUtility::judgeContactAccessFail());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());

    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kContactAccessibility, false);
    struct Case {
        const char* version;
        const char* messagePart;
        const char* url;
    } cases[] = {{"8.4", "「设置-Zuvi电话」", "app-settings:"}, {"7.1", "「设置-隐私-通讯录」", "prefs:root=Privacy"}};
    for (const auto& c : cases) {
        // The last check of each pass expects exactly one opened address, so the one recorded in
        // the 8.4 pass has to be gone before the 7.1 pass. The schemes are registered after the
        // reset, once per pass.
        platform::Application::sharedApplication().resetForTesting();
        // The device's own settings schemes (the platform does not list them yet).
        platform::Application::sharedApplication().registerURLScheme("app-settings");
        platform::Application::sharedApplication().registerURLScheme("prefs");
        platform::Device::setSystemVersion(c.version);
        ASSERT_TRUE(FunctionUtility::judgeContactAccessFail());
        auto alerts = platform::AlertView::visibleAlerts();
        // In the second pass this also shows that the tap in the first one closed its alert.
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ("未开启联系人权限", alerts[0]->title());
        EXPECT_NE(std::string::npos, alerts[0]->message().find(c.messagePart)) << c.version;
        EXPECT_EQ(2, alerts[0]->numberOfButtons());
        EXPECT_EQ(0, alerts[0]->cancelButtonIndex());
        EXPECT_TRUE(alerts[0]->buttonViewWithTitle("取消"));
        ASSERT_TRUE(platform::EventInjector::tapAlertButton("立即设置"));
        // The opened address is read only after the clock has moved on, which leaves room for work
        // the tap put off.
        platform::EventInjector::advanceClock(1);
        EXPECT_EQ(std::vector<std::string>{c.url}, platform::Application::sharedApplication().openedURLs());
    }
}

// Follows a route name from the call to the page on top of the stack, then tries names that must
// be refused, and last takes the navigation controller away. The counts of pages made and pages on
// the stack show that a refused name has no side effect.
TEST_F(FunctionUtilityWiringTest, PagesOpenByRouteNameOnTheRootNavigationController) {
    class NamedPage : public platform::ViewController {
    public:
        // The page reports the very name it is opened by, because isPageActive is asked for that
        // name further down.
        std::string className() const override { return "PersonalCenterController"; }
    };
    ScopedRoute<route::PersonalCenter> centre(
        [](const route::PersonalCenter&) { return std::make_shared<NamedPage>(); });
    // This route has a working maker, so the refusal of its name below cannot come from a page
    // that could not be made.
    ScopedRoute<route::Feedback> feedback([](const route::Feedback&) { return std::make_shared<NamedPage>(); });
    EXPECT_FALSE(FunctionUtility::isPageActive("PersonalCenterController"));
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("PersonalCenterController", std::nullopt));
    platform::EventInjector::advanceClock(1);
    EXPECT_EQ("PersonalCenterController", nav_->topViewController()->className());
    EXPECT_TRUE(FunctionUtility::isPageActive("PersonalCenterController"));
    // A name of no route, or of a route outside data may not open, opens nothing.
    EXPECT_FALSE(FunctionUtility::openUrlWithTitle("NSFileManager", "t"));
    EXPECT_FALSE(FunctionUtility::openUrlWithTitle("UMFeedbackController", "t"));
    EXPECT_EQ(1u, centre.made.size());
    EXPECT_EQ(0u, feedback.made.size());
    // The comma expression advances the clock before the stack is counted. The two controllers are
    // the fixture's root page and the one personal centre page; the refused names added none.
    EXPECT_EQ(2u, (platform::EventInjector::advanceClock(1), nav_->viewControllers().size()));

    // Without a root navigation controller nothing is pushed.
    appContext_.navigation = nullptr;
    // The personal centre route still has its maker and opened a page above, so only the cleared
    // reference can make this call fail.
    EXPECT_FALSE(FunctionUtility::openUrlWithTitle("PersonalCenterController", std::nullopt));
}

// Each address opens a page; what differs is the script bridge. The second address has the service
// host but plain http, the third has https but a foreign host, so each condition is seen to fail
// by itself and only the first address meets both.
TEST_F(FunctionUtilityWiringTest, WebAddressesOpenTheBrowserWithTheBridgeOnlyForServiceHostsOverHttps) {
    FakeBrowserRoute browser;
    AppConfiguration::setServiceHosts({"api.zuvi.cn"});
    for (const char* url : {"https://api.zuvi.cn/page", "http://api.zuvi.cn/page", "https://ads.example.com/x"}) {
        EXPECT_TRUE(FunctionUtility::openUrlWithTitle(url, "t")) << url;
        platform::EventInjector::advanceClock(1);
    }
    // Three opened pages on top of the fixture's root page make four.
    EXPECT_EQ(4u, nav_->viewControllers().size());
    std::vector<std::pair<std::string, bool>> webPages;
    for (const auto& r : browser.made) webPages.emplace_back(r.url, r.scriptBridge);
    // The comparison covers the order as well: pages are recorded in the order their addresses
    // were opened.
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"https://api.zuvi.cn/page", true},
                                                         {"http://api.zuvi.cn/page", false},
                                                         {"https://ads.example.com/x", false}}),
              webPages);
    EXPECT_EQ("t", browser.made[0].title);
}
