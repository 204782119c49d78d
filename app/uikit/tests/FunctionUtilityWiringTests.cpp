// FunctionUtility with the application's own alerts, URL recorder, pasteboard and root
// navigation controller (no seams set).
#include <gtest/gtest.h>

#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/testing/FakeBrowserPageClient.h"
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

TEST_F(FunctionUtilityWiringTest, ContactAccessAlertOpensTheSettingsAddress) {
    struct Case {
        const char* version;
        const char* url;
    } cases[] = {{"8.4", "app-settings:"}, {"7.1", "prefs:root=Privacy"}};
    for (const auto& c : cases) {
        platform::Application::sharedApplication().resetForTesting();
        // The device's own settings schemes (the platform does not list them yet).
        platform::Application::sharedApplication().registerURLScheme("app-settings");
        platform::Application::sharedApplication().registerURLScheme("prefs");
        platform::Device::setSystemVersion(c.version);
        ASSERT_TRUE(FunctionUtility::judgeContactAccessFail());
        auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ("未开启联系人权限", alerts[0]->title());
        ASSERT_TRUE(platform::EventInjector::tapAlertButton("立即设置"));
        platform::EventInjector::advanceClock(1);
        EXPECT_EQ(std::vector<std::string>{c.url}, platform::Application::sharedApplication().openedURLs());
    }
}

TEST_F(FunctionUtilityWiringTest, PagesArePushedOnTheRootNavigationController) {
    class NamedPage : public platform::ViewController {
    public:
        std::string className() const override { return "FeedbackPage"; }
    };
    FunctionUtility::registerPage("FeedbackPage", [] { return std::make_shared<NamedPage>(); });
    EXPECT_FALSE(FunctionUtility::isPageActive("FeedbackPage"));
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("FeedbackPage", std::nullopt));
    platform::EventInjector::advanceClock(1);
    EXPECT_EQ(2u, nav_->viewControllers().size());
    EXPECT_TRUE(FunctionUtility::isPageActive("FeedbackPage"));
    // A web address: the browser page.
    FakeBrowserPageClient browser;
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("https://www.zuvi.cn/x", "t"));
    platform::EventInjector::advanceClock(1);
    EXPECT_EQ(3u, nav_->viewControllers().size());
    ASSERT_EQ(1u, browser.requests.size());
    EXPECT_EQ("https://www.zuvi.cn/x", browser.requests[0].url);
}
