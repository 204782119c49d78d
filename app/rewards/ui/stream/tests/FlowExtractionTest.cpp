// The extraction: the kit wrapper with the kit's fake (version before initialisation, URLs,
// login then platform page then the account-name step), the account-name step's button,
// request and answers, the new login of code 4004 through the re-login, the keyboard on
// short screens, and the business-number notice.
#include "app/foundation/BuildInfo.h"
#include <algorithm>
#include <atomic>
#include <thread>

#include "StreamFixture.h"
#include "app/account/ui/relogin/CalderReLogin.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "app/rewards/ui/stream/FlowBusinessFailViewController.h"
#include "app/rewards/ui/stream/FlowEditViewController.h"
#include "app/rewards/ui/stream/FlowInputNameView.h"
#include "app/rewards/ui/stream/FlowInputResultView.h"
#include "app/rewards/ui/stream/TaeClient.h"
#include "app/rewards/ui/stream/testing/ScopedFlowExchange.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/MarketplaceKit.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::MarketplaceKit;
using platform::testserver::Reply;
using UDM = UserDefaultsManager;

// The web page that started the extraction; counts its reloads.
class WalletWebPage : public HandlerWebViewController {
public:
    // Does not call the base class, so a reload is counted and loads nothing.
    void reload() override { ++reloads; }
    int reloads = 0;
};

// The login page the contract opens, known by its class name.
class LoginPageDouble : public platform::ViewController {
public:
    // loginPagesShown and the tests compare this exact spelling; changing it here alone would make
    // the counts come out as zero.
    std::string className() const override { return "CommnonLoginViewController"; }
};

class FlowExtractionTest : public StreamTest {
protected:
    FakeFreeCallEngineClient engine_;  // a login here starts nothing of the free-call engine
    FakeAccountPagesClient accountPages_;
    void SetUp() override {
        StreamTest::SetUp();
        // The kit's state is static, so recorded calls, login state and shown pages would
        // otherwise carry over from an earlier test. TearDown does the same for the tests that
        // follow.
        MarketplaceKit::resetForTesting();
        accountPages_.loginPage = [this](const std::optional<platform::Value::Dictionary>& info, auto, auto) {
            // A login page opened without info is recorded as an empty string, so it still counts.
            loginOrigins.push_back(info ? info->at("origin").stringValue() : "");
            return std::static_pointer_cast<platform::ViewController>(std::make_shared<LoginPageDouble>());
        };
        // The real wallet page, because the test for code 4004 recognises it by its class name.
        accountPages_.walletPage = [] {
            return std::static_pointer_cast<platform::ViewController>(std::make_shared<FlowEditViewController>());
        };
        host.server.on("POST", "/voip/voip_history", Reply(200, R"({"result_code":2000,"result":{"history":[]}})"));
        // The wallet page asks for its balance as soon as it appears, so this needs an answer even
        // where no test looks at the number.
        host.server.on("GET", "/voip/traffic_account",
                       Reply(200, R"({"result_code":2000,"result":{"total_bonus":3}})"));
        UDM::setBoolValueForKey(true, "FLOW_HINT_SHOWN");
    }
    void TearDown() override {
        // Brings back the previous exchange before the rest of the fixture is taken down.
        exchange_.reset();
        MarketplaceKit::resetForTesting();
        // Dismissed without animation, so none is still showing when the next test counts alerts.
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        StreamTest::TearDown();
    }
    // The exchange answers through `exchange` until the test ends or the next answer.
    void answerWith(flow_input_name::Exchange exchange) {
        // The old replacement must end before the new one starts. Each one restores the exchange
        // it found, so overlapping ones would bring an earlier lambda back.
        exchange_.reset();
        exchange_.emplace(std::move(exchange));
    }
    // Empty until answerWith is called; until then the exchange is a real request to the test
    // server.
    std::optional<ScopedFlowExchange> exchange_;
    // The source is the page to reload after a success and may be null. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    std::shared_ptr<FlowInputNameView> nameStep(std::shared_ptr<platform::ViewController> source, int flow = 30) {
        auto view = FlowInputNameView::showForExtraction("tb_nick", flow, std::move(source));
        EXPECT_TRUE(view);
        return view;
    }
    // Takes the focus first and then inserts through the field's input call, as a keyboard would,
    // so the reactions to typing run too.
    static void type(FlowInputNameView& view, const std::string& text) {
        view.inputField()->becomeFirstResponder();
        view.inputField()->insertText(text);
    }
    // Sends the touch without looking at whether the button is enabled, so tests can also check
    // that a second press does nothing.
    static void submit(FlowInputNameView& view) {
        view.exchangeButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    }
    // The result pop-up is looked for among the window's direct subviews. Null means that none is
    // showing, which makes this usable as a wait condition.
    std::shared_ptr<FlowInputResultView> resultView() {
        for (const auto& v : window_->subviews())
            if (auto r = std::dynamic_pointer_cast<FlowInputResultView>(v)) return r;
        return nullptr;
    }
    // Counts login pages anywhere in the stack, not just on top, so one hidden under another is
    // found as well.
    size_t loginPagesShown() {
        const auto pages = nav_->viewControllers();
        return std::count_if(pages.begin(), pages.end(),
                             [](const auto& p) { return p->className() == "CommnonLoginViewController"; });
    }
    // Keeps the events of the account-name step in the order they were logged. Others, such as
    // EV_FLOW_ENTER from the wallet page, are left out so that whole lists can be compared.
    std::vector<std::string> nameStepEvents() {
        std::vector<std::string> out;
        for (const auto& p : usagePaths())
            if (p.starts_with("EV_FLOW_INPUTNAME") || p.starts_with("EV_FLOW_SHOW_INPUTNAME") ||
                p == "EV_FLOW_RESULT_VIEW_CODE_4004")
                out.push_back(p);
        return out;
    }
    std::vector<std::string> loginOrigins;
};

// ---- the kit wrapper and the commands -----------------------------------------------------

TEST_F(FlowExtractionTest, VersionReachesTheKitBeforeItsInitialisationAndOnlyItsURLsAreTaken) {
    // The version has to be set before the kit starts, and the recorded calls below check this
    // order.
    TaeClient::setInfoBeforeInit();
    TaeClient::instance()->initTae();
    MarketplaceKit::setInitSucceeds(false);
    TaeClient::setInfoBeforeInit();
    TaeClient::instance()->initTae();  // a failure is ignored
    // Both rounds record the same pair, so a failing start neither skips a call nor adds a retry.
    EXPECT_EQ((std::vector<std::string>{"setAppVersion:" + std::string(BuildInfo::kBuildNumber), "asyncInit",
                                        "setAppVersion:" + std::string(BuildInfo::kBuildNumber), "asyncInit"}),
              MarketplaceKit::calls());
    EXPECT_TRUE(TaeClient::instance()->handleOpenURL("taesdk://auth?code=1"));
    // The app's own scheme is refused by the kit, so the caller can tell the two kinds of URL
    // apart.
    EXPECT_FALSE(TaeClient::instance()->handleOpenURL("zuvi://callNumber:10086"));
}

TEST_F(FlowExtractionTest, LoggedOutTheKitLoginComesFirstThenThePlatformPageThenTheNameStep) {
    auto web = std::make_shared<WalletWebPage>();
    nav_->pushViewController(web, false);
    MarketplaceKit::setNick("tb_nick");
    // The command returns its text at once, while the login is still open; the rest follows from
    // the kit's callbacks.
    EXPECT_EQ("TaobaoFlow over", TaobaoFlowCommands::taobaoFlow(web, 30));
    EXPECT_TRUE(MarketplaceKit::loginShowing());
    // The kit holds the controller without its type, so the page is cast to void for the
    // comparison.
    EXPECT_EQ(std::static_pointer_cast<void>(web), MarketplaceKit::loginController());
    EXPECT_TRUE(MarketplaceKit::shownPages().empty());
    ASSERT_TRUE(MarketplaceKit::finishLogin(true));
    ASSERT_EQ(1u, MarketplaceKit::shownPages().size());
    const auto page = MarketplaceKit::shownPages()[0];
    EXPECT_TRUE(page.isNeedPush);
    EXPECT_TRUE(page.url.ends_with("/aliqin/flowwallet/index.html?spm=0.0.0.0"));
    EXPECT_TRUE(MarketplaceKit::finishTrade(true));  // not looked at

    // The step opens about one second after the platform page: not yet at 0.9 seconds, but there
    // at 1.1.
    platform::EventInjector::advanceClock(0.9);
    EXPECT_EQ(nullptr, std::dynamic_pointer_cast<FlowInputNameView>(window_->subviews().back()));
    platform::EventInjector::advanceClock(0.2);
    auto step = std::dynamic_pointer_cast<FlowInputNameView>(window_->subviews().back());
    ASSERT_TRUE(step);
    // The nick is offered as the placeholder and not as text, so the field is still empty and the
    // user has to type.
    EXPECT_EQ("tb_nick", step->inputField()->placeholder());
    EXPECT_EQ(30, step->flowNumber());
    const auto paths = usagePaths();
    EXPECT_EQ(1, std::count(paths.begin(), paths.end(), "EV_FLOW_EXCHANGE_BY_TAOBAO"));
    EXPECT_EQ(1, std::count(paths.begin(), paths.end(), "EV_FLOW_SHOW_INPUTNAME_VIEW"));

    // Logged in already: the page at once; "TaobaoOpen" shows only the page.
    TaobaoFlowCommands::taobaoOpen(web);
    EXPECT_FALSE(MarketplaceKit::loginShowing());
    // finishLogin(true) above left the kit logged in, so this second command adds its page
    // directly: one before, two now.
    EXPECT_EQ(2u, MarketplaceKit::shownPages().size());
}

TEST_F(FlowExtractionTest, NoNameStepWithoutANetworkAndARefusedLoginShowsOneAlert) {
    auto web = std::make_shared<WalletWebPage>();
    MarketplaceKit::setLoggedIn(true);
    // The network is taken away before the command, so the step is not to open when its delay has
    // passed.
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    TaobaoFlowCommands::taobaoFlow(web, 30);
    EXPECT_EQ(1u, MarketplaceKit::shownPages().size());  // the platform page stays
    // Two seconds is well past the one-second delay, so a step that was going to open would be
    // there by now.
    platform::EventInjector::advanceClock(2);
    for (const auto& v : window_->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<FlowInputNameView>(v));
    // The network returns first; otherwise the missing step below could be due to that and not to
    // the refused login.
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());

    MarketplaceKit::setLoggedIn(false);
    TaobaoFlowCommands::taobaoFlow(web, 30);
    ASSERT_TRUE(MarketplaceKit::finishLogin(false, "账号或密码错误"));
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    EXPECT_EQ("账号或密码错误", platform::AlertView::visibleAlerts()[0]->title());
    // Still the one page from the first half; the refused login has added none.
    EXPECT_EQ(1u, MarketplaceKit::shownPages().size());  // no second page
    platform::EventInjector::advanceClock(2);
    for (const auto& v : window_->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<FlowInputNameView>(v));
}

// ---- the account-name step ----------------------------------------------------------------

TEST_F(FlowExtractionTest, AnyFirstCharacterEnablesOneRequestWithTheTextAsTyped) {
    // The real request is used here, because the test looks at the body that the server receives.
    host.server.on("POST", "/voip/exchange_traffic", Reply(200, R"({"result_code":4322})"));
    auto view = nameStep(nullptr, 30);
    EXPECT_FALSE(view->exchangeButton()->isEnabled());
    // A single space is enough: the button depends on the text not being empty, not on a trimmed
    // name.
    type(*view, " ");
    EXPECT_TRUE(view->exchangeButton()->isEnabled());
    view->inputField()->deleteBackward();
    EXPECT_FALSE(view->exchangeButton()->isEnabled());
    type(*view, " a b ");
    submit(*view);
    EXPECT_FALSE(view->exchangeButton()->isEnabled());
    EXPECT_TRUE(view->spinner()->isAnimating());
    submit(*view);  // nothing more
    // Typing normally enables the button, but not while a request is under way; otherwise the same
    // traffic could be asked for twice.
    type(*view, "c");
    EXPECT_FALSE(view->exchangeButton()->isEnabled());
    ASSERT_TRUE(platform::pumpUntil([&] { return resultView() != nullptr; }));
    // What the server recorded (read under its lock, not from its threads' handlers).
    std::vector<std::string> sent;
    for (const auto& r : host.server.requests())
        if (r.path == "/voip/exchange_traffic") sent.push_back(r.body);
    ASSERT_EQ(1u, sent.size());
    // The search includes the quotes, so it also proves that the spaces at both ends were sent
    // untrimmed.
    EXPECT_NE(std::string::npos, sent[0].find("\" a b \"")) << sent[0];
    EXPECT_NE(std::string::npos, sent[0].find("30")) << sent[0];
    EXPECT_EQ(4322, resultView()->resultCode());
    EXPECT_EQ(nullptr, view->superview());
}

TEST_F(FlowExtractionTest, AnswersGiveTheirPopUpsReloadsAndEventsOnce) {
    // Each row gives the code, whether a source page is passed and whether the code counts as
    // success. 2000 and 4321 do; 0, the code for a request that did not go through, is a failure
    // like the others.
    struct Case {
        int code;
        bool withSource;
        bool success;
    } cases[] = {{2000, true, true},  {4321, true, true}, {2000, false, true}, {4322, true, false},
                 {4330, true, false}, {0, true, false},   {9999, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The event log grows over all the rounds, so its length is noted here and just the events
        // after it are compared.
        const size_t before = nameStepEvents().size();
        answerWith([&](const std::string&, int) { return c.code; });
        // The page is made in every round; where it is not passed as the source, its count must
        // stay 0.
        auto web = std::make_shared<WalletWebPage>();
        auto view = nameStep(c.withSource ? web : nullptr);
        type(*view, "tb_full_name");
        submit(*view);
        ASSERT_TRUE(platform::pumpUntil([&] { return resultView() != nullptr; }));
        EXPECT_EQ(c.code, resultView()->resultCode());
        EXPECT_EQ(c.success, resultView()->isSuccess());
        // A reload needs both a success and a source page: 2000 with a page gives 1, 2000 without
        // one gives 0.
        EXPECT_EQ(c.success && c.withSource ? 1 : 0, web->reloads);
        EXPECT_EQ(nullptr, view->superview());
        EXPECT_EQ((std::vector<std::string>{
                      "EV_FLOW_SHOW_INPUTNAME_VIEW", "EV_FLOW_INPUTNAME_VIEW_SUBMIT_PRESS",
                      c.success ? "EV_FLOW_INPUTNAME_VIEW_SUBMIT_SUCCESS" : "EV_FLOW_INPUTNAME_VIEW_SUBMIT_FAIL",
                      "EV_FLOW_INPUTNAME_VIEW_BACK_HAS_INPUT"}),
                  [&] {
                      auto all = nameStepEvents();
                      return std::vector<std::string>(all.begin() + static_cast<long>(before), all.end());
                  }());
        // Without this the next round would find the old pop-up at once and check the wrong code.
        resultView()->removeView();
    }
}

TEST_F(FlowExtractionTest, AClosedStepStillShowsItsAnswerAndClosesOnce) {
    // Holds the answer back until the test has closed the step. It is atomic because the exchange
    // may run on another thread than the test.
    std::atomic<bool> go = false;
    answerWith([&](const std::string&, int) {
        while (!go) std::this_thread::yield();
        return 2000;
    });
    auto view = nameStep(nullptr);
    type(*view, "tb");
    submit(*view);
    // Closes the step while its request is still out; the answer must arrive all the same.
    view->closeButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ(nullptr, view->superview());
    go = true;
    ASSERT_TRUE(platform::pumpUntil([&] { return resultView() != nullptr; }));
    // The closing event comes before the success and appears once, so the late answer does not
    // close the step again.
    EXPECT_EQ(
        (std::vector<std::string>{"EV_FLOW_SHOW_INPUTNAME_VIEW", "EV_FLOW_INPUTNAME_VIEW_SUBMIT_PRESS",
                                  "EV_FLOW_INPUTNAME_VIEW_BACK_HAS_INPUT", "EV_FLOW_INPUTNAME_VIEW_SUBMIT_SUCCESS"}),
        nameStepEvents());
}

// 4004: the service ends the session; the re-login logs out while its prompt shows, and the
// step's new login opens the login page, not the wallet. Whatever the prompt's answer, at
// most one login page.
TEST_F(FlowExtractionTest, Code4004LogsInAgainWithOneLoginPageAtMost) {
    FakeReLoginClient reLogin;
    FakeActivationClient activation;  // refuses the activations the server asks for
    // Runs the real re-login, so its log-out and its prompt happen together with the step's own
    // handling.
    reLogin.flow = [] { CalderReLogin::run(); };
    // Sent by the server and not through answerWith, so the code passes through the network layer,
    // where the re-login can react to it.
    host.server.on("POST", "/voip/exchange_traffic", Reply(200, R"({"result_code":4004})"));
    for (const char* answer : {"Ok", "Cancel"}) {
        SCOPED_TRACE(answer);
        loginOrigins.clear();
        // Needed in each round, since the round before ended logged out.
        UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
        auto web = std::make_shared<WalletWebPage>();
        nav_->pushViewController(web, false);
        auto view = nameStep(web);
        type(*view, "tb");
        submit(*view);
        // Waits for the page itself, as both the step and the re-login work after the answer has
        // come in.
        ASSERT_TRUE(platform::pumpUntil([&] { return loginPagesShown() == 1; }));
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(nullptr, resultView());
        EXPECT_EQ(0, web->reloads);
        EXPECT_FALSE(UDM::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
        // One entry means that the login page was asked for once, although two parts react to the
        // same code.
        EXPECT_EQ(std::vector<std::string>{"pelham_webview_alert"}, loginOrigins);
        EXPECT_EQ("CommnonLoginViewController", nav_->topViewController()->className());
        // The prompt is still open at this point. Neither of its buttons may put a second login
        // page on the stack.
        ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L(answer)));
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(1u, loginPagesShown());
        // The web page has gone from the stack as well, so going back from the login leads to the
        // root.
        EXPECT_EQ(2u, nav_->viewControllers().size());  // root, login
        // Clears the stack; a login page left on it would satisfy the next round's wait too early.
        nav_->popToRootViewController(false);
    }
    const auto events = nameStepEvents();
    // One event for each of the two rounds.
    EXPECT_EQ(2, std::count(events.begin(), events.end(), "EV_FLOW_RESULT_VIEW_CODE_4004"));
}

TEST_F(FlowExtractionTest, Code4004WhileStillLoggedInOpensTheWallet) {
    // Replacing the exchange keeps the code away from the network layer, so no re-login starts and
    // the user stays logged in.
    answerWith([](const std::string&, int) { return 4004; });
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    auto web = std::make_shared<WalletWebPage>();
    nav_->pushViewController(web, false);
    auto view = nameStep(web);
    type(*view, "tb");
    submit(*view);
    ASSERT_TRUE(
        platform::pumpUntil([&] { return nav_->topViewController()->className() == "FlowEditViewController"; }));
    // The wallet takes the place of the web page and is not put on top of it.
    EXPECT_EQ(2u, nav_->viewControllers().size());  // root, wallet
    EXPECT_EQ(nullptr, resultView());
    EXPECT_TRUE(loginOrigins.empty());
    // The 4004 event follows the failure, and the step closes last. No success or second closing
    // event is logged.
    EXPECT_EQ((std::vector<std::string>{"EV_FLOW_SHOW_INPUTNAME_VIEW", "EV_FLOW_INPUTNAME_VIEW_SUBMIT_PRESS",
                                        "EV_FLOW_INPUTNAME_VIEW_SUBMIT_FAIL", "EV_FLOW_RESULT_VIEW_CODE_4004",
                                        "EV_FLOW_INPUTNAME_VIEW_BACK_HAS_INPUT"}),
              nameStepEvents());
}

// Compares a screen 480 points high, where the board moves up by 60, with one of 568, where it
// stays in place.
TEST_F(FlowExtractionTest, OnA480PointScreenTheBoardRisesWithTheKeyboard) {
    for (double height : {480.0, 568.0}) {
        SCOPED_TRACE(height);
        // The screen is set before the view is built, so the board's position is worked out for
        // this height.
        platform::Device::setScreen({320, height, 2});
        auto view =
            FlowInputNameView::initWithFrameAndNameAndFlowNumberAndSourceCon({0, 0, 320, height}, "n", 5, nullptr);
        window_->addSubview(view);
        // Kept as the reference: the board must return to exactly this position when the keyboard
        // goes.
        const double built = view->boardFrame().origin.y;
        EXPECT_EQ(built, view->boardView()->frame().origin.y);
        // The field takes the focus first; the notification is then posted by hand with its
        // duration of 0.25 seconds.
        view->inputField()->becomeFirstResponder();
        platform::NotificationCenter::defaultCenter().post(
            platform::Keyboard::kWillShowNotification, nullptr,
            platform::Value(
                platform::Value::Dictionary{{platform::Keyboard::kAnimationDurationKey, platform::Value(0.25)}}));
        // One second is longer than the animation, so the frame is read at its final place.
        platform::EventInjector::advanceClock(1);
        EXPECT_EQ(height < 500 ? built - 60 : built, view->boardView()->frame().origin.y);
        platform::NotificationCenter::defaultCenter().post(platform::Keyboard::kWillHideNotification);
        platform::EventInjector::advanceClock(1);
        EXPECT_EQ(built, view->boardView()->frame().origin.y);
        // Gives up the focus and removes the view, so the next height starts with neither a
        // focused field nor an old board.
        view->inputField()->resignFirstResponder();
        view->removeFromSuperview();
    }
}

// ---- the business-number notice -----------------------------------------------------------

TEST_F(FlowExtractionTest, BusinessNoticeScrollsOnlyOnShortScreens) {
    // One height lies below the 548 points of content and two lie above it.
    for (double height : {480.0, 568.0, 667.0}) {
        SCOPED_TRACE(height);
        // The width goes with the height: 375 points for the 667 screen and 320 for the others.
        platform::Device::setScreen({height > 600 ? 375.0 : 320.0, height, 2});
        auto page = std::make_shared<FlowBusinessFailViewController>();
        nav_->pushViewController(page, false);
        ASSERT_TRUE(platform::pumpUntilIdle());
        // The content is at least 548 points high. On 480 that leaves 68 points to scroll; on 568
        // and 667 it equals the frame and nothing scrolls.
        EXPECT_EQ(std::max(height, 548.0), page->frontView()->contentSize().height);
        EXPECT_EQ(height, page->frontView()->frame().size.height);
        const auto picture = page->picture()->frame();
        ASSERT_TRUE(page->picture()->image());
        const auto size = page->picture()->image()->size();
        EXPECT_EQ(200, picture.size.width);
        // The picture is 200 points wide and keeps its proportions: an image of 400 by 300 would
        // be 150 high. The tolerance allows for rounding in the division.
        EXPECT_NEAR(200 * size.height / size.width, picture.size.height, 1e-9);
        // The bar is the last subview, so it is drawn over the scrolling content.
        EXPECT_EQ(page->view()->subviews().back(), page->headBar());
        EXPECT_EQ("流量钱包", page->headBar()->headerTitle()->text());
        page->gotoBack();
        // Waits until just the root is left, so the next screen size starts with a new page on a
        // clean stack.
        ASSERT_TRUE(platform::pumpUntil([&] { return nav_->viewControllers().size() == 1; }));
    }
}

}  // namespace
