// The re-login flow through scripted taps on the prompt.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "app/account/ui/relogin/CalderReLogin.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/testing/ScopedLoginServer.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Value;

namespace {

// The free-call settings page lies above the login contract: a page of its class name.
class FreeCallPageDouble : public platform::ViewController {
public:
    std::string className() const override { return "EditVoipViewController"; }
};

// The login page as the contract sees it: a page of that class name, opened with the
// delegate's pre-information.
class FakeLoginPage : public platform::ViewController {
public:
    std::string className() const override { return "CommnonLoginViewController"; }
    std::optional<Value::Dictionary> preInfo;
};

// Runs the re-login flow on a real window and navigation controller, with the login page, the
// engine and the server calls faked. A test pushes the settings page first when it wants the flow
// to have a page to pop.
class ReLoginTest : public TempDeviceTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        auto delegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(delegate);
        // The flow's record takes popup_api and popup_result from these two values. Nothing is
        // stored here for the response or the token, which is why the test expects empty strings
        // for them.
        UserDefaultsManager::setObjectForKey(Value("https://localhost:443/voip/account"), "USER_POPUP_API");
        UserDefaultsManager::setObjectForKey(Value(403), "USER_POPUP_RESULT");
        // Both follow-up blocks are dropped: these tests stop when the login page is open and
        // complete no login.
        accountPages_.loginPage = [this](const std::optional<Value::Dictionary>& preInfo, LoginController::NetBlock,
                                         LoginController::UiBlock) {
            auto page = std::make_shared<FakeLoginPage>();
            page->preInfo = preInfo;
            return page;
        };
        LoginController::Server server;
        // Only logout is filled in, since no test here gets as far as the account query.
        server.logout = [] { return true; };
        loginServer_.emplace(server);
    }
    void TearDown() override {
        // A prompt left open goes first and without its blocks, which would otherwise start page
        // work on a fixture being taken down.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        // Queued work has to end while the window and the delegate still exist.
        EXPECT_TRUE(platform::pumpUntilIdle());
        LoginController::resetForTesting();
        DataBaseModel::resetSharedInstance();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    void logIn() { UserDefaultsManager::setObjectForKey(Value(true), "ZUVI_USER_HAS_LOGIN"); }
    bool loggedIn() { return UserDefaultsManager::boolValueForKey("ZUVI_USER_HAS_LOGIN"); }
    // The last of the visible alerts, or null with none up, so a test can check for absence too.
    static std::shared_ptr<platform::AlertView> prompt() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Hands the flow a recorder of its own so the records can be compared, and pumps until idle so
    // that a missing prompt afterwards means none is coming.
    void runFlow() {
        CalderReLogin::run([this](const std::string& path, const Value::Dictionary& values) {
            records.push_back({path, values});
        });
        // A failed ASSERT leaves only this helper; the test body goes on.
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Brings the stack to two pages, the root and the settings page, which the size checks in the
    // tests count on.
    void pushEditPage() {
        // The free-call settings page opens through its route.
        accountPages_.freeCallPage = [] { return std::make_shared<FreeCallPageDouble>(); };
        ASSERT_TRUE(Navigator::open(route::FreeCallSettings{}, false));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::vector<std::pair<std::string, Value::Dictionary>> records;
    FakeFreeCallEngineClient engine_;      // the logout stops nothing here
    FakeAccountPagesClient accountPages_;  // a login page double; no other page
    // Filled in SetUp. As the last member it is destroyed first, so the previous server calls are
    // back before the fakes go.
    std::optional<ScopedLoginServer> loginServer_;
};

}  // namespace

// The stack holds two pages before and after, first root and settings, then root and login, so the
// size alone proves nothing and the type of the top page is checked as well.
TEST_F(ReLoginTest, OkLogsOutPopsTheSettingsPageAndOpensTheLogin) {
    logIn();
    pushEditPage();
    runFlow();
    auto alert = prompt();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ(platform::L("voip_need_register_again"), alert->message());
    EXPECT_FALSE(loggedIn());  // logged out while the prompt shows

    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
    // The settings page is gone at once (no animation); the login page is being pushed.
    for (const auto& page : navigation->viewControllers()) EXPECT_FALSE(LoginController::isFreeCallPage(page));
    ASSERT_TRUE(platform::pumpUntil([&] {
        return std::dynamic_pointer_cast<FakeLoginPage>(navigation->topViewController()) != nullptr &&
               navigation->viewControllers().size() == 2;
    }));
    auto login = std::dynamic_pointer_cast<FakeLoginPage>(navigation->topViewController());
    ASSERT_TRUE(login->preInfo);
    // Only an origin and no "text" entry, so the page has no information line to show.
    const Value::Dictionary expectedInfo{{"origin", Value("calder_reload")}};
    EXPECT_EQ(expectedInfo, *login->preInfo);

    // One record for the whole run, although a logout and a login page both came out of it.
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("path_logout", records[0].first);
    const Value::Dictionary expected{{"popup_api", "https://localhost:443/voip/account"},
                                     {"popup_result", 403},
                                     {"popup_response", ""},
                                     {"popup_token", ""}};
    EXPECT_EQ(expected, records[0].second);
}

// Cancel doesn't undo the logout: it came before the prompt was answered, and the last check finds
// the user still logged out.
TEST_F(ReLoginTest, CancelPopsTheSettingsPageAnimatedAndOpensNothing) {
    logIn();
    pushEditPage();
    runFlow();
    ASSERT_NE(nullptr, prompt());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    // Read straight after the tap, before any pumping could finish the pop.
    EXPECT_TRUE(navigation->isTransitioning());  // popped with animation
    ASSERT_TRUE(platform::pumpUntil([&] { return !navigation->isTransitioning(); }));
    EXPECT_EQ(root, navigation->topViewController());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, navigation->viewControllers().size());
    EXPECT_FALSE(loggedIn());
}

// Without a prompt no block runs, so the settings page stays and the stack keeps its two pages.
TEST_F(ReLoginTest, UserNotLoggedInSeesNothingButTheRecordIsWritten) {
    pushEditPage();
    runFlow();
    EXPECT_EQ(nullptr, prompt());
    EXPECT_EQ(2u, navigation->viewControllers().size());
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("path_logout", records[0].first);
}

// Checks the wiring rather than the flow: the executor's reLogin has to reach the installed
// client, whose flow is the real one, run here without a recorder argument. The prompt is waited
// for, as it need not be up when reLogin returns.
TEST_F(ReLoginTest, TheExecutorRunsTheClientsFlow) {
    logIn();
    FakeReLoginClient reLogin;
    FakeActivationClient activation;  // refuses the activations the server asks for
    reLogin.flow = [] { CalderReLogin::run(); };
    CalderFeatureExecutor::reLogin();
    ASSERT_TRUE(platform::pumpUntil([&] { return prompt() != nullptr; }));
    EXPECT_FALSE(loggedIn());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
}
