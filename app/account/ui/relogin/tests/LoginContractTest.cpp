// The login contract: the login check over every delegate kind, the network follow-up with
// a fake executor, and logout against a loopback server.
#include "app/foundation/BuildInfo.h"
#include "app/uikit/testing/FakeAppContext.h"
#include <gtest/gtest.h>

#include <atomic>

#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/testing/ScopedLoginServer.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderSetting.h"
#include "calder/Request.h"
#include "app/net/VoipAccountInfo.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Value;
using UDM = UserDefaultsManager;

namespace {

// The free-call settings page lies above the login contract: a page of its class name.
class FreeCallPageDouble : public platform::ViewController {
public:
    std::string className() const override { return "EditVoipViewController"; }
};

// Keeps what the route handed over so that a test can play the page's part: read the
// pre-information and run the page follow-up as a finished registration would.
class ContractLoginPage : public platform::ViewController {
public:
    std::string className() const override { return "CommnonLoginViewController"; }
    std::optional<Value::Dictionary> preInfo;
    // Stored but not run in this file; the tests call onLoginSuccessForNetOperaion themselves,
    // with the kind they want.
    LoginController::NetBlock net;
    LoginController::UiBlock ui;
    std::string number;
};

class ContractGuidePage : public platform::ViewController {
public:
    std::string className() const override { return "LoginGuideViewController"; }
};

// A web page as the launch's makers would give it: its address and title.
class TargetPage : public platform::ViewController {
public:
    TargetPage(std::string kind, std::string url, std::string title)
        : kind(std::move(kind)), url(std::move(url)), title(std::move(title)) {}
    // The kind doubles as the class name, so this one class stands for the wallet, market and
    // coupon pages and a test tells them apart by name.
    std::string className() const override { return kind; }
    std::string kind, url, title;
};

// The common ground of the contract tests: a real navigation controller under fake pages, a fake
// engine and, after serve, fake server calls. What the contract asks of them ends up in counters
// and lists, which the tests compare with the defaults and the page stack.
class LoginContractTest : public TempDeviceTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        accountPages.freeCallPage = [] { return std::make_shared<FreeCallPageDouble>(); };
        // Dropped here and again in TearDown, so a test doesn't work on the database instance of
        // the one before it.
        DataBaseModel::resetSharedInstance();
        clock = std::make_shared<platform::FakeClock>(1'700'000'000.0);
        platform::Clock::install(clock);
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        appDelegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(appDelegate);

        // The blocks move into the page, where they live as long as it does. The opened counter
        // tells one login page from two, and shows that a logged-in user gets none.
        accountPages.loginPage = [this](const std::optional<Value::Dictionary>& preInfo, LoginController::NetBlock net,
                                        LoginController::UiBlock ui) {
            auto page = std::make_shared<ContractLoginPage>();
            page->preInfo = preInfo;
            page->net = std::move(net);
            page->ui = std::move(ui);
            ++opened;
            return page;
        };
        // The static cast holds because loginPage above makes nothing but ContractLoginPage; a
        // test that makes another type of page has to replace this answer too.
        accountPages.registerNumber = [](platform::ViewController& page, const std::string& number) {
            static_cast<ContractLoginPage&>(page).number = number;
        };
        accountPages.guidePage = [] { return std::make_shared<ContractGuidePage>(); };
        // The two counters let a test see how often the engine was started by a follow-up and
        // stopped by a logout.
        engine.start = [this] {
            ++engineStarts;
            return true;
        };
        engine.stop = [this] { ++engineStops; };
        accountPages.device = [this](const std::string& token) { reported.push_back(token); };
        accountPages.message = [this](const std::string& title, const std::string& subtitle, int type,
                                      const std::string& registerNumber, int priority) {
            cards.push_back({title, subtitle, registerNumber, type, priority});
        };
        // Works in two steps: the outer call fixes the class name, the inner function is the
        // answer that gets the address and title. Only the pointer to the name is captured, so the
        // name must outlive the fake, as the string literals passed below do.
        auto maker = [](const char* kind) {
            return [kind](const std::string& url, const std::string& title) {
                return std::static_pointer_cast<platform::ViewController>(
                    std::make_shared<TargetPage>(kind, url, title));
            };
        };
        accountPages.marketPage = maker("Market");
        accountPages.couponPage = maker("Coupon");
        accountPages.walletPage = [] {
            return std::static_pointer_cast<platform::ViewController>(std::make_shared<TargetPage>("Wallet", "", ""));
        };
    }
    void TearDown() override {
        // Comes before the resets: work still queued may use the login page, the settings model or
        // the window.
        EXPECT_TRUE(platform::pumpUntilIdle());
        LoginController::resetForTesting();
        AppSettingsModel::resetForTesting();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        DataBaseModel::resetSharedInstance();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Waits for a running push or pop to end and returns at once when there is none. A test calls
    // it before it counts pages, because the stack is only settled then.
    void settle() {
        ASSERT_TRUE(platform::pumpUntil([&] { return !navigation->isTransitioning(); }));
    }
    // Null when no login page was opened or when it is of another class. The contract keeps the
    // page after it has left the stack, so a result here doesn't mean that the page is on screen.
    std::shared_ptr<ContractLoginPage> loginPage() {
        return std::dynamic_pointer_cast<ContractLoginPage>(LoginController::currentLoginPage());
    }
    // A fake executor: the account query answers with the code and record given.
    void serve(int code, const std::string& qualification = "passed", int registerTime = 5) {
        // Each call writes its name into the calls list, so a test can compare the order of the
        // operations and not just which ones ran.
        LoginController::Server s;
        // The arguments are captured by value, since the function runs long after serve has
        // returned.
        s.queryVOIPAccountInfo = [this, code, qualification, registerTime] {
            calls.push_back("account");
            auto info = std::make_shared<VoipAccountInfo>();
            // Only 2000 fills in the record. With any other code the record is there but keeps its
            // default values, so serve(4004, "passed", 1) does not hand out a passed account.
            if (code == 2000) {
                info->qualification = qualification;
                info->registerTime = registerTime;
            }
            return LoginController::Server::AccountAnswer{code, info};
        };
        s.getVoipReward = [this] { calls.push_back("reward"); };
        s.isTrafficNew = [this] { calls.push_back("trafficNew"); };
        s.getFlowAccount = [this] { calls.push_back("flowAccount"); };
        s.getPersonProfile = [this] { calls.push_back("profile"); };
        // Writes the three flags as digits in the order of the arguments: force and onlyFlow set
        // with onlyVoip unset gives "history 101".
        s.getStreamHistory = [this](bool force, bool onlyVoip, bool onlyFlow) {
            calls.push_back(std::string("history ") + (force ? "1" : "0") + (onlyVoip ? "1" : "0") +
                            (onlyFlow ? "1" : "0"));
        };
        s.logout = [this] {
            calls.push_back("logout");
            return true;
        };
        // Ends the replacement of an earlier serve before making the new one, so a second call in
        // the same test changes the answers and does not stack them.
        loginServer.emplace(s);
    }
    // The numbers are those getIdentifyController returns, which the first test checks; 0 and any
    // number not listed give the plain DefaultLoginController.
    static std::shared_ptr<LoginProtocol> ofKind(int kind, const std::string& origin = "o") {
        switch (kind) {
        case 1: return FreeCallLoginController::withOrigin(origin);
        case 2: return CallFlowPacketLoginController::withOrigin(origin);
        case 3: return MarketLoginController::withOrigin(origin);
        case 4: return PelhampushLoginController::withOrigin(origin);
        case 5: return CouponLoginController::withOrigin(origin);
        default: return DefaultLoginController::withOrigin(origin);
        }
    }

    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate;
    int opened = 0, engineStarts = 0, engineStops = 0;
    FakeFreeCallEngineClient engine;
    FakeAccountPagesClient accountPages;
    // Empty until serve is called; up to then the contract's server calls are the feature
    // executor's own, which the logout tests make use of.
    std::optional<ScopedLoginServer> loginServer;
    std::vector<std::string> reported, calls;
    struct Card {
        std::string title, subtitle, registerNumber;
        int type = 0, priority = 0;
    };
    std::vector<Card> cards;  // the message box's added cards
};

// Takes each kind through the check twice, first with the login flag set and then with it removed.
// The two halves must not mix: a logged-in user gets no login page, so opened stays 0 in the first
// half and reaches 1 in the second.
TEST_F(LoginContractTest, LoginCheckOverEveryKindLoggedInAndOut) {
    for (int kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // Logged in: the kind's jump, animated; no page for kind 0 (and none for 4).
        UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
        auto delegate = ofKind(kind);
        EXPECT_EQ(kind, delegate->getIdentifyController());
        LoginController::checkLoginWithDelegate(delegate);
        if (kind == 1) {
            // Asked before settle, because a finished push can't be told from one made without
            // animation.
            EXPECT_TRUE(navigation->isTransitioning());
            settle();
            EXPECT_TRUE(LoginController::isFreeCallPage(navigation->topViewController()));
            // Back to the root without animation, so that the count below is 1 for this kind as it
            // is for those that open no page.
            navigation->popToRootViewController(false);
        } else if (kind == 2 || kind == 3 || kind == 5) {
            settle();
            EXPECT_EQ(2u, navigation->viewControllers().size());  // the kind's page
            navigation->popToRootViewController(false);
        }
        EXPECT_EQ(1u, navigation->viewControllers().size());
        EXPECT_EQ(0, opened);

        // Logged out: one login page with the kind's pre-information.
        UDM::removeObjectForKey("ZUVI_USER_HAS_LOGIN");
        // The origin differs from kind to kind, "origin-3" for kind 3, so a page still holding the
        // pre-information of the round before would fail the comparison.
        LoginController::checkLoginWithDelegate(ofKind(kind, "origin-" + std::to_string(kind)));
        settle();
        EXPECT_EQ(1, opened);
        auto page = loginPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page, navigation->topViewController());
        Value::Dictionary expected{{"origin", Value("origin-" + std::to_string(kind))}};
        // Only the free-call kind adds an information line; for the other kinds the origin is the
        // whole dictionary.
        if (kind == 1) expected["text"] = Value("绑定手机号，开启免费电话");
        // A page opened without pre-information compares as an empty dictionary and fails the
        // check, where reading the empty optional would be undefined.
        EXPECT_EQ(expected, page->preInfo.value_or(Value::Dictionary{}));
        LoginController::setRegisterNumber("13800138000");
        EXPECT_EQ("13800138000", page->number);
        navigation->popToRootViewController(false);
        // Set back for the next kind, whose first half expects 0.
        opened = 0;
    }
    EXPECT_TRUE(UDM::boolValueForKey("CALL_FLOW_BUSINESS_KNOWN"));  // kind 2's jump marks it
}

// The account is passed with a registerTime of 1, which makes the guide due; the table in the next
// test has a passed account with 3, for which it is not.
TEST_F(LoginContractTest, FollowUpOfAPassedNewAccountSwitchesFreeCallsOnOnlyForItsKinds) {
    for (int kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // Removed for each kind, since the value left by kind 0 or 1 would otherwise be taken for
        // a switch made by kind 2.
        UDM::removeObjectForKey("IS_VOIP_ON");
        UDM::removeObjectForKey("SHOULD_SHOW_LOGIN_GUIDE");
        calls.clear();
        engineStarts = 0;
        serve(2000, "passed", 1);
        EXPECT_EQ(2000, LoginController::onLoginSuccessForNetOperaion(kind));
        // The account query leads, as its code and qualification decide what the rest does. The
        // history fetch comes last, and its middle digit is 1 because the account is passed.
        const std::vector<std::string> expected{"account",     "reward",  "trafficNew",
                                                "flowAccount", "profile", "history 111"};
        EXPECT_EQ(expected, calls);
        // For kinds 2, 3 and 5 the switch was removed above and has to stay unset, which reads as
        // false.
        const bool switchesOn = kind == 0 || kind == 1 || kind == 4;
        EXPECT_EQ(switchesOn, UDM::boolValueForKey("IS_VOIP_ON"));
        // The switch has a second copy in the app group's defaults, kept as the string "1" and not
        // as a bool. It is compared only for the kinds that switch on, because the loop doesn't
        // clear it: kind 2 would still find the "1" of kind 1.
        if (switchesOn)
            EXPECT_EQ("1", platform::UserDefaults::suite(AppConfiguration::appGroupIdentifier())
                               ->objectForKey("isVoipOn")
                               .stringValue());
        // Holds for kinds 2, 3 and 5 too: the start depends on the passed account, the switch on
        // the kind as well.
        EXPECT_EQ(1, engineStarts);
        EXPECT_TRUE(UDM::boolValueForKey("VOIP_FIRST_LOGINED"));
        EXPECT_TRUE(LoginController::checkShowGuideController());
        EXPECT_FALSE(LoginController::checkShowGuideController());  // cleared when read
    }
}

// The first three columns feed serve, the last three are expected results. The guide column is
// false throughout; the case where the guide is due belongs to the test above.
TEST_F(LoginContractTest, FollowUpOutcomesByAccountAnswer) {
    struct Case {
        int code;
        const char* qualification;
        int registerTime;
        bool reward, guide, credentialsKept;
    } cases[] = {
        {2000, "passed", 3, true, false, true},    // a returning account
        {2000, "queued", 1, false, false, true},   // logged in, but no free calls
        {4004, "passed", 1, false, false, false},  // the query failed: the user stays logged out
        {0, "passed", 1, false, false, false},     // the query did not go through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Both credentials are put back for each row, because the rows with a failed query remove
        // them.
        UDM::setObjectForKey(Value("+8613800138000"), "VOIP_REGISTER_ACCOUNT_NAME");
        ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret"));
        UDM::removeObjectForKey("SHOULD_SHOW_LOGIN_GUIDE");
        UDM::removeObjectForKey("IS_VOIP_ON");
        calls.clear();
        engineStarts = 0;
        serve(c.code, c.qualification, c.registerTime);
        // Kind 1 may switch free calls on, so whether IS_VOIP_ON is set here depends on the
        // account's answer alone.
        EXPECT_EQ(c.code, LoginController::onLoginSuccessForNetOperaion(1));
        EXPECT_EQ(c.reward, std::find(calls.begin(), calls.end(), "reward") != calls.end());
        // The reward column stands for a passed account as a whole: the reward call, one engine
        // start, the free-call switch and the middle digit of the history call go together.
        EXPECT_EQ(c.reward ? 1 : 0, engineStarts);
        EXPECT_EQ(c.reward, UDM::boolValueForKey("IS_VOIP_ON"));
        // The queued row has a registerTime of 1 and still no guide, so a new account alone is not
        // enough: it must be passed as well.
        EXPECT_EQ(c.guide, UDM::boolValueForKey("SHOULD_SHOW_LOGIN_GUIDE"));
        // The history is fetched last in every row, even after a failed query; without a passed
        // account only the middle digit changes, from 111 to 101.
        EXPECT_EQ(c.reward ? "history 111" : "history 101", calls.back());
        // The code decides, not the qualification: the queued account with 2000 keeps its name and
        // secret, while 4004 and 0 lose both.
        EXPECT_EQ(c.credentialsKept, UDM::stringForKey("VOIP_REGISTER_ACCOUNT_NAME").has_value());
        EXPECT_EQ(c.credentialsKept, platform::SecretStore::get("VOIP_ACCOUNT_SECRET").has_value());
    }
}

// Two follow-ups run, the first with a failed query and the second with a good one, and must leave
// two cards between them, not four.
TEST_F(LoginContractTest, DefaultCardsComeOnceAlsoWhenTheAccountQueryFails) {
    UDM::setBoolValueForKey(true, "MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD");
    serve(4004);
    LoginController::onLoginSuccessForNetOperaion(0);
    serve(2000);
    LoginController::onLoginSuccessForNetOperaion(0);
    ASSERT_EQ(2u, cards.size());
    EXPECT_EQ("新规则", cards[0].title);
    EXPECT_EQ("从今天起，每天启动Zuvi都可以获得免费分钟数，每月最多可得400分钟。（分享功能不再赠送50分钟）",
              cards[0].subtitle);
    EXPECT_EQ("新玩法", cards[1].title);
    EXPECT_EQ("每月400分钟不够用？快去活动大厅看看，还有更多奖励哦！", cards[1].subtitle);
    for (const auto& card : cards) {
        EXPECT_EQ(2, card.type);
        EXPECT_EQ("", card.registerNumber);
        EXPECT_EQ(0, card.priority);
    }
    // With the flag down, a later follow-up has no default cards to add.
    EXPECT_FALSE(UDM::boolValueForKey("MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD"));
}

TEST_F(LoginContractTest, PageFollowUpWithoutJump) {
    // A new account: the guide is pushed and the login page goes from below it; then the
    // success callback.
    for (bool guide : {true, false}) {
        SCOPED_TRACE(guide);
        // The callback notes the class of the page on top when it runs; a single entry afterwards
        // means it ran exactly once.
        std::vector<std::string> order;
        auto delegate = DefaultLoginController::withOriginAndLoginSuccessBlock(
            "o", [&] { order.push_back(navigation->topViewController()->className()); });
        // The user isn't logged in yet, so this opens the login page. The login flag is set only
        // afterwards, as it would be by the time the page follow-up runs.
        LoginController::checkLoginWithDelegate(delegate);
        settle();
        // Set by hand because the network follow-up doesn't run here. The second round doesn't
        // touch the flag and so relies on the first having cleared it.
        if (guide) UDM::setBoolValueForKey(true, "SHOULD_SHOW_LOGIN_GUIDE");
        UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
        loginPage()->ui();
        settle();
        ASSERT_EQ(1u, order.size());
        if (guide) {
            // The root and the guide: the login page has been taken out from between them. Three
            // pages would mean that it was still there.
            ASSERT_EQ(2u, navigation->viewControllers().size());
            EXPECT_EQ("LoginGuideViewController", navigation->topViewController()->className());
        } else {
            // With no guide and no jump, only the root is left once the login page has gone.
            EXPECT_EQ(1u, navigation->viewControllers().size());
        }
        navigation->popToRootViewController(false);
        // Without this the next round would start logged in and open no login page.
        UDM::removeObjectForKey("ZUVI_USER_HAS_LOGIN");
    }
}

TEST_F(LoginContractTest, OnlyTheNewestLoginPageIsKept) {
    LoginController::checkLoginWithDelegate(DefaultLoginController::withOrigin("a"));
    // Held weakly, since a shared pointer in the test would itself keep the page alive and the
    // check could not succeed.
    std::weak_ptr<ContractLoginPage> first = loginPage();
    settle();
    // Takes the page off the stack so that the navigation controller lets go of it and the
    // contract is its last owner.
    navigation->popViewController(false);
    LoginController::checkLoginWithDelegate(DefaultLoginController::withOrigin("b"));
    settle();
    EXPECT_TRUE(first.expired());  // released when the next one opened
    EXPECT_EQ("b", loginPage()->preInfo->at("origin").stringValue());
}

// --- Logout ---------------------------------------------------------------------------

class LogoutTest : public LoginContractTest {
protected:
    // The logout's last request goes out after the session ended.
    FakeReLoginClient reLogin_;
    // Lets the tests decide what an activation does; SetUp below gives it the executor's real
    // request.
    FakeActivationClient activation_;

    void SetUp() override {
        LoginContractTest::SetUp();
        // The base fixture's fake clock is taken out because these tests exchange real requests
        // with a loopback host. The host is given the time the fake clock started from.
        platform::Clock::install(nullptr);
        ASSERT_TRUE(host.start(1'700'000'000.0));
        // Static state of the executor, reset so that an activation in an earlier test has no say
        // in whether this one activates.
        CalderFeatureExecutor::resetActivationGuardForTesting();
        // Passes the activation on to the executor, so that the request really goes out and shows
        // up at the host.
        activation_.activation = [](int type) {
            return CalderFeatureExecutor::activateWithName(
                "product-key", BuildInfo::kBuildNumber, type, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        };
        // The names are stored as they arrive, so the logout test can compare the order of the
        // notifications and not just their presence.
        for (const char* name :
             {"N_VOIP_LOGINOUT_NOTIFICATION", "N_REFRESH_ZUVI_NODE_ALERT", "N_REFRESH_ALL_VIEW_CONTROLLER"})
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const platform::Notification& n) { posted.push_back(n.name); });
    }
    void TearDown() override {
        // First of all, as the observer captures this fixture and the work pumped below may still
        // post.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        EXPECT_TRUE(platform::pumpUntilIdle());
        // Only after the pumping, so that a request still queued finds its server.
        host.stop();
        LoginContractTest::TearDown();
    }
    // Waits for the jobs queued on the service-request queue so far.
    void drainRequestQueue() {
        // Queues a marker job behind the others and pumps until it has run, which relies on the
        // queue taking its jobs in order. The flag is atomic because the job may set it from
        // another thread.
        std::atomic<bool> done{false};
        CalderFeatureExecutor::getQueue()->async([&] { done = true; });
        ASSERT_TRUE(platform::pumpUntil([&] { return done.load(); }));
    }

    LoopbackServiceHost host;
    std::vector<std::string> posted;
};

TEST_F(LogoutTest, LogoutClearsTheAccountAndEndsTheSession) {
    const std::vector<std::string> keys{"VOIP_BALANCE",
                                        "VOIP_IS_NEW_ACCOUNT",
                                        "VOIP_INVITATION_CODE",
                                        "VOIP_INVITATION_USED_COUNT",
                                        "VOIP_QUEUE_PAGE_HAS_VISIT",
                                        "FLOW_BONUS",
                                        "VOIP_SHARE_TIME_COUNT",
                                        "VOIP_LOGIN_QUEUE_NUMBER_TIME",
                                        "VOIP_USER_EXIST_CHECK_TIME",
                                        "FLOW_TRAFFIC_NEW",
                                        "PERSON_PROFILE_GENDER",
                                        "PERSON_PROFILE_TYPE",
                                        "PERSON_PROFILE_URL",
                                        "TASK_BONUS_TIME_7",
                                        "IS_VOIP_ON",
                                        "VOIP_REGISTER_ACCOUNT_NAME"};
    // Any value will do as long as it is there: a key that the logout forgot would still read 5
    // and not null.
    for (const auto& key : keys) UDM::setIntValueForKey(5, key);
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    UDM::setBoolValueForKey(true, "XINGE_ADDUSER_SUCCESS");
    UDM::setBoolValueForKey(true, "VOIP_FIRST_LOGINED");
    UDM::setObjectForKey(Value("13800138000"), "REGISTER_LAST_INPUT_NUMBER");
    UDM::setObjectForKey(Value("device-token"), "XINGE_DEVICE_TOKEN");
    ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret"));
    ASSERT_TRUE(ZuviHistoryManager::insertHistory(C2CHistoryInfo{"bonus", 60, 2, 100, false, ""}));
    host.server.on("POST", "/auth/logout", platform::testserver::Reply(200, R"({"result_code":2000})"));

    // The local checks that follow run without pumping, so the defaults, the engine stop and the
    // notifications have to be complete when the call returns. The server request is looked at
    // after the queue has been drained.
    LoginController::removeLoginDefaultKeys();
    for (const auto& key : keys) EXPECT_TRUE(UDM::objectForKey(key).isNull()) << key;
    EXPECT_TRUE(UDM::objectForKey("ZUVI_USER_HAS_LOGIN").isNull());
    // The app group's copy of the switch is written as "0", not removed like IS_VOIP_ON in the
    // application's own defaults.
    EXPECT_EQ(
        "0",
        platform::UserDefaults::suite(AppConfiguration::appGroupIdentifier())->objectForKey("isVoipOn").stringValue());
    // The history entry inserted above is gone, so there is no latest time left to report.
    EXPECT_EQ(0, ZuviHistoryManager::getLatestDatetime(2));
    EXPECT_EQ(1, engineStops);
    EXPECT_EQ((std::vector<std::string>{"N_VOIP_LOGINOUT_NOTIFICATION", "N_REFRESH_ZUVI_NODE_ALERT",
                                        "N_REFRESH_ALL_VIEW_CONTROLLER"}),
              posted);
    // Written as false, not removed. Reading the bool alone would not show the difference, as a
    // missing value reads as false too, so the type is checked first.
    EXPECT_TRUE(UDM::objectForKey("XINGE_ADDUSER_SUCCESS").isBool());
    EXPECT_FALSE(UDM::boolValueForKey("XINGE_ADDUSER_SUCCESS"));
    EXPECT_FALSE(platform::SecretStore::get("VOIP_ACCOUNT_SECRET"));
    // Kept on purpose.
    EXPECT_TRUE(UDM::boolValueForKey("VOIP_FIRST_LOGINED"));
    EXPECT_EQ("13800138000", UDM::stringForKey("REGISTER_LAST_INPUT_NUMBER"));

    drainRequestQueue();
    // Only the logout has reached the host so far; it needed no activation before it.
    ASSERT_EQ(1u, host.server.requestCount());
    EXPECT_EQ("/auth/logout", host.server.requests()[0].path);
    EXPECT_EQ(std::vector<std::string>{"device-token"}, reported);
    // With the token gone, the next request has to activate first, which the rest of this test
    // goes through.
    EXPECT_FALSE(CalderFeatureExecutor::getToken());

    // The next request activates anew and carries the new session.
    const std::string fresh = "auth_token=9f2c8a3e-1d4b-4c5e-8f6a-0b1c2d3e4f5a; path=/";
    platform::testserver::Reply activated(200, R"({"error_code":0})");
    activated.headers.push_back({"Set-Cookie", fresh});
    host.server.on("POST", "/auth/activate", activated);
    // The answer's code doesn't matter, since the result is thrown away; the test wants the
    // request's path and cookie.
    host.server.on("GET", "/voip/account", platform::testserver::Reply(200, R"({"result_code":4004})"));
    std::atomic<bool> done{false};
    CalderFeatureExecutor::getQueue()->async([&] {
        (void)CalderFeatureExecutor::queryVOIPAccountInfo();  // the request is what the test looks at
        done = true;
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return done.load(); }));
    const auto requests = host.server.requests();
    // The logout from before, then the activation, then the account query that set it off.
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("/auth/activate", requests[1].path);
    EXPECT_EQ("/voip/account", requests[2].path);
    // The token came with the activation's reply, so finding it here shows that the new session
    // was taken up before the query was sent.
    EXPECT_NE(std::string::npos, requests[2].header("Cookie").find("9f2c8a3e-1d4b-4c5e-8f6a-0b1c2d3e4f5a"));

    // A second logout posts and sends nothing.
    posted.clear();
    // The login flag is gone since the first logout, so this call stops after the credentials: the
    // request count stays at 3 and the engine's stops at 1.
    LoginController::removeLoginDefaultKeys();
    drainRequestQueue();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(3u, host.server.requestCount());
    EXPECT_EQ(1, engineStops);
}

TEST_F(LogoutTest, LogoutWhileLoggedOutOnlyForgetsTheCredentials) {
    UDM::setObjectForKey(Value("+8613800138000"), "VOIP_REGISTER_ACCOUNT_NAME");
    ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret"));
    // A balance that a full logout would remove. It is still 30 afterwards because, with the login
    // flag unset, the call ends before it reaches the other keys.
    UDM::setIntValueForKey(30, "VOIP_BALANCE");
    LoginController::removeLoginDefaultKeys();
    // Drained first, so that a count of 0 below means no request was made and not that one is
    // still waiting.
    drainRequestQueue();
    EXPECT_FALSE(UDM::stringForKey("VOIP_REGISTER_ACCOUNT_NAME"));
    EXPECT_FALSE(platform::SecretStore::get("VOIP_ACCOUNT_SECRET"));
    EXPECT_EQ(30, UDM::intValueForKey("VOIP_BALANCE"));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(0u, host.server.requestCount());
    EXPECT_EQ(0, engineStops);
}

}  // namespace

// The wallet, market and coupons kinds open their page once the user is logged in: at once
// and animated when already logged in, after a fresh login, and below the login guide without
// animation when the guide follows.
TEST_F(LoginContractTest, OriginKindsOpenTheirPageAfterLogin) {
    // The kinds whose page is a TargetPage, paired with the class name it answers with.
    const std::pair<int, const char*> kinds[] = {{2, "Wallet"}, {3, "Market"}, {5, "Coupon"}};
    for (const auto& [kind, page] : kinds) {
        for (int way : {0, 1, 2}) {  // logged in; fresh login; fresh login then the guide
            SCOPED_TRACE(std::to_string(kind) + " way " + std::to_string(way));
            // Only way 0 starts logged in. For the other two the flag was removed at the end of
            // the round before, so the check opens the login page instead.
            if (way == 0) UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
            LoginController::checkLoginWithDelegate(ofKind(kind));
            if (way == 0) {
                EXPECT_TRUE(navigation->isTransitioning());  // pushed with animation
            } else {
                settle();
                ASSERT_TRUE(loginPage());
                // Both flags are set before the page follow-up runs, because that is when it finds
                // out whether the guide is due.
                if (way == 2) UDM::setBoolValueForKey(true, "SHOULD_SHOW_LOGIN_GUIDE");
                UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
                loginPage()->ui();
            }
            settle();
            const auto pages = navigation->viewControllers();
            // Ways 0 and 1 end with the root and the kind's page, the login page being gone; way 2
            // has the guide on top of them, which makes three.
            ASSERT_EQ(way == 2 ? 3u : 2u, pages.size());
            EXPECT_EQ(page, pages[1]->className());
            if (way == 2) EXPECT_EQ("LoginGuideViewController", pages[2]->className());
            navigation->popToRootViewController(false);
            UDM::removeObjectForKey("ZUVI_USER_HAS_LOGIN");
        }
    }
    EXPECT_TRUE(UDM::boolValueForKey("CALL_FLOW_BUSINESS_KNOWN"));  // set by the wallet, left YES
}

TEST_F(LoginContractTest, MarketAndCouponAddresses) {
    const std::string timeline = AppConfiguration::marketTimelineUrl();
    EXPECT_TRUE(timeline.ends_with("voip/inapp/v_timeline/index.html"));
    // Only http and https addresses are kept, whatever the case of the scheme and unchanged, query
    // included; an empty address or another scheme gives the timeline page.
    const std::pair<const char*, std::string> market[] = {
        {"", timeline},
        {"https://m.example.org/a?b=1", "https://m.example.org/a?b=1"},
        {"HTTP://m.example.org/", "HTTP://m.example.org/"},
        {"javascript:alert(1)", timeline},  // other schemes from pushes and pages stay closed
        {"file:///etc/passwd", timeline},
    };
    for (const auto& [url, expected] : market) {
        SCOPED_TRACE(url);
        auto delegate = MarketLoginController::withOrigin("o");
        delegate->setUrl(url);
        EXPECT_EQ(expected, delegate->pageAddress());
    }
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    // No address is set this time, so the page that opens has to be the timeline with the activity
    // centre's title.
    auto delegate = MarketLoginController::withOrigin("o");
    LoginController::checkLoginWithDelegate(delegate);
    settle();
    auto opened = std::dynamic_pointer_cast<TargetPage>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(timeline, opened->url);
    EXPECT_EQ(platform::Localization::localizedString("personal_center_setting_activity_center"), opened->title);
    navigation->popToRootViewController(false);

    // The token is percent-encoded, and goes only to the service's own HTTPS page server.
    CalderSetting().set(calder::kCookieKey, "auth_token=a b&c=d;path=/");
    // The token runs up to the semicolon and keeps its own equals sign, so the cookie above holds
    // "a b&c=d". The space, the ampersand and the equals sign become %20, %26 and %3D; left as
    // they are, the last two would read as another parameter.
    EXPECT_EQ("https://www.zuvi.cn/page_v3/activity_recharge_price.html?_token=a%20b%26c%3Dd",
              CouponLoginController::pageAddress());
    LoginController::checkLoginWithDelegate(CouponLoginController::withOrigin("o"));
    settle();
    opened = std::dynamic_pointer_cast<TargetPage>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(CouponLoginController::pageAddress(), opened->url);
    EXPECT_EQ(platform::Localization::localizedString("personal_center_setting_coupon"), opened->title);
    // The same host over plain http: the address is still built from the base, with page_v3 in
    // place of page, but carries no token.
    AppConfiguration::setYellowPageBaseUrl("http://www.zuvi.cn/page/");
    EXPECT_EQ("http://www.zuvi.cn/page_v3/activity_recharge_price.html", CouponLoginController::pageAddress());
    // HTTPS on a foreign host gets no token either, so scheme and host both have to match.
    AppConfiguration::setYellowPageBaseUrl("https://pages.example.org/page/");
    EXPECT_EQ("https://pages.example.org/page_v3/activity_recharge_price.html", CouponLoginController::pageAddress());
    // The base address was set through a static call and would outlast this test, so it is put
    // back here.
    AppConfiguration::resetToDefaults();
}
