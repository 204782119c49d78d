/*
 * Puts a key window with a navigation controller on top of the market fixture, so that centre code
 * can push pages and ask for a login without a running app. The same navigation controller is the
 * window's root and the one the fake app context hands out, so pushes made by the code under test
 * can be read from it. Login requests end in a lambda that notes their origin and returns no page.
 * Tests that push should call settle() before they look at the stack.
 */
#pragma once
// The personal centre's views in a window over a navigation controller, with the market
// fixture's presentation facade and a login contract whose page opener records the
// pre-information it was given.
#include <optional>
#include "app/uikit/testing/FakeAppContext.h"
#include "app/uikit/testing/ScopedRoute.h"
#include <string>
#include <vector>

#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/account/ui/centre/base/tests/MarketFixture.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

class CentreTest : public MarketTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        MarketTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        appDelegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(appDelegate);
        accountPages_.loginPage = [this](const std::optional<platform::Value::Dictionary>& info,
                                         LoginController::NetBlock, LoginController::UiBlock) {
            const auto& origin = info ? platform::Value(*info)["origin"] : platform::Value();
            // A request without information or without a text origin is noted as "", so the list
            // still has one entry per request.
            loginOrigins.push_back(origin.isString() ? origin.stringValue() : "");
            return std::shared_ptr<platform::ViewController>();
        };
    }
    void TearDown() override {
        // Queued work runs out while the window and delegate it may use are still there.
        EXPECT_TRUE(platform::pumpUntilIdle());
        LoginController::resetForTesting();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        // Iterates over a copy, since removing a view changes the window's own list.
        const auto subs = window->subviews();
        for (const auto& sub : subs) sub->removeFromSuperview();
        window.reset();
        MarketTest::TearDown();
    }
    void settle() {
        // A failed assertion here leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(platform::pumpUntil([&] { return !navigation->isTransitioning(); }));
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate;
    std::vector<std::string> loginOrigins;
    FakeFreeCallEngineClient engine_;      // a logout stops nothing here
    FakeAccountPagesClient accountPages_;  // the login opens no page here; its origins are recorded
};
