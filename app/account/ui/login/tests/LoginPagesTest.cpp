// The login pages driven as a person would: typing into the fields, tapping the buttons, the
// count-down on the fake clock, and the code and registration requests against a loopback
// server.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <atomic>

#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/account/ui/login/CommnonLoginViewController.h"
#include "app/account/ui/login/LoginGuideViewController.h"
#include "app/account/ui/login/LoginPages.h"
#include "app/account/ui/login/testing/UseLoginPages.h"
#include "app/account/ui/login/LoginPassViewController.h"
#include "app/account/ui/login/VoipFriendViewCell.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/testing/ScopedLoginServer.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/TimerTickerManager.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/VoipAccountInfo.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/CustomUILabel.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Value;
using platform::testserver::Reply;

namespace {

// The free-call settings page lies above the login contract: a page of its class name.
class FreeCallPageDouble : public platform::ViewController {
public:
    std::string className() const override { return "EditVoipViewController"; }
};

// Runs the real login page in a real window and navigation controller, with the server, clock and
// neighbouring pages replaced. A test opens the page, types and taps, drains the request queue and
// then reads the page's controls.
class LoginPageTest : public TempDeviceTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        // The base set-up comes first and its tear-down last, and the shared database is reset
        // inside both, so no database instance lives on from one test's temporary device to the
        // next.
        TempDeviceTest::SetUp();
        accountPages_.freeCallPage = [] { return std::make_shared<FreeCallPageDouble>(); };
        DataBaseModel::resetSharedInstance();
        ASSERT_TRUE(host.start(1'700'000'000.0));
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        appDelegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(appDelegate);
        // Replaces the login, register-number and guide answers only; the free-call page double
        // set above stays in place.
        useLoginPages(accountPages_);
    }
    void TearDown() override {
        // Let a running count-down end so that no tick reaches the next test.
        if (page) TimerTickerManager::setTimerTickerDownStop(page);
        // Moves the clock past the next one-second tick, and the pump then runs what that tick has
        // queued while the page still exists.
        platform::EventInjector::advanceClock(2);
        EXPECT_TRUE(platform::pumpUntilIdle());
        page.reset();
        LoginController::resetForTesting();
        AppSettingsModel::resetForTesting();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        host.stop();
        DataBaseModel::resetSharedInstance();
        TempDeviceTest::TearDown();
    }
    // Waits for a running push or pop to finish. A failed assertion in this helper, as in the
    // others here, leaves only the helper, and the test itself goes on.
    void settle() {
        ASSERT_TRUE(platform::pumpUntil([&] { return !navigation->isTransitioning(); }));
    }
    // Opens the login page through the contract, as features do.
    void open(std::shared_ptr<LoginProtocol> delegate = DefaultLoginController::withOrigin("test"),
              const std::string& number = "") {
        LoginController::checkLoginWithDelegate(delegate);
        // The number goes to the contract after the login has been asked for, as it is meant for
        // the page that this login opens. An empty number means none is handed over.
        if (!number.empty()) LoginController::setRegisterNumber(number);
        settle();
        // The cast gives null when another page is on top, and the assertion then reports that no
        // login page was opened.
        page = std::dynamic_pointer_cast<CommnonLoginViewController>(navigation->topViewController());
        ASSERT_TRUE(page);
    }
    // Sends one character at a time, so the field's delegate judges each keystroke as it would a
    // person's. The text is cut into bytes, so it has to be plain ASCII.
    void type(const std::shared_ptr<CustomInputTextFiled>& field, const std::string& text) {
        ASSERT_TRUE(field->becomeFirstResponder());
        for (char c : text) ASSERT_TRUE(platform::EventInjector::typeText(std::string(1, c)));
    }
    // Taps the middle of the view in window coordinates, so the touch travels through the views
    // instead of calling the handler: a frame at (20, 100) of 280 by 44 is touched at (160, 122).
    void tap(const std::shared_ptr<platform::View>& view) {
        const auto frame = view->convertRectToView(view->bounds(), nullptr);
        platform::EventInjector::tap({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    }
    // Waits for the jobs queued on the service-request queue so far (their results reach
    // the page synchronously on the main queue).
    void drainRequestQueue() {
        // Atomic because the queue's job sets it while the test thread reads it.
        std::atomic<bool> done{false};
        CalderFeatureExecutor::getQueue()->async([&] { done = true; });
        // Has to pump, not block: the jobs ahead hand their results synchronously to the main
        // queue, so a main thread that just waited would never let them finish.
        ASSERT_TRUE(platform::pumpUntil([&] { return done.load(); }));
    }
    // One second of the count-down.
    void second() {
        // Moves on by one second only, so that a test can look at the page between two ticks.
        platform::EventInjector::advanceClock(1);
        EXPECT_TRUE(platform::pumpUntilIdle());
    }
    std::string line() const { return page->indicatorLabel()->text(); }
    // Counts every colour but black as an error, so the tests do not depend on the exact error
    // colour.
    bool lineIsError() const { return !(page->indicatorLabel()->textColor() == platform::Color::blackColor()); }

    LoopbackServiceHost host;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate;
    std::shared_ptr<CommnonLoginViewController> page;
    FakeFreeCallEngineClient engine_;      // a login or logout starts or stops nothing here
    FakeAccountPagesClient accountPages_;  // the login pages and a free-call page double
    // Optional so that a test can install a new set of answers for each case; emplacing destroys
    // the earlier one before it builds the next.
    std::optional<ScopedLoginServer> loginServer;
};

TEST_F(LoginPageTest, TypedNumbersAndCodesSetTheButtonsAndTheLine) {
    // The rows separate what typing allows from what pressing accepts. Three code digits keep
    // submit off and four allow it, but not with the ten-digit number of the second row. The
    // number starting with 2 has eleven digits, which is enough to enable both buttons, and is
    // refused only when the SMS button is pressed.
    struct Case {
        const char* number;
        const char* code;
        bool request;            // the SMS button can be pressed
        bool submit;             // the submit button can be pressed
        const char* smsLine;     // the line after pressing the SMS button (nullptr: not pressed)
        const char* submitLine;  // the line after pressing submit (nullptr: not pressed)
    } cases[] = {
        {"13800138000", "123", true, false, nullptr, nullptr},
        {"1380013800", "1234", false, false, nullptr, nullptr},
        {"23800138000", "1234", true, true, "voip_network_verify_phone_number_error", nullptr},
        {"+8613800138000", "1234", true, true, "voip_network_verify_phone_number_error", nullptr},
        {"+12025550123", "1234", true, true, nullptr, "voip_not_chinese_phone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        open();
        type(page->numberField(), c.number);
        type(page->verifyField(), c.code);
        EXPECT_EQ(c.request, page->verifyButton()->isEnabled());
        EXPECT_EQ(c.submit, page->submitButton()->isEnabled());
        // Typing alone, even of a number that will be refused, leaves the information line as it
        // was; only a press changes it.
        EXPECT_EQ(CommnonLoginViewController::kDefaultInfoText, line());
        EXPECT_FALSE(page->clearButton()->isHidden());  // shown from the second keystroke on
        if (c.smsLine) {
            tap(page->verifyButton());
            EXPECT_EQ(platform::L(c.smsLine), line());
            EXPECT_TRUE(lineIsError());
            // The button gives way to the seconds label while a count-down runs, so a visible
            // button shows that the refusal came before one was started.
            EXPECT_FALSE(page->verifyButton()->isHidden());  // no count-down
        }
        if (c.submitLine) {
            tap(page->submitButton());
            EXPECT_EQ(platform::L(c.submitLine), line());
            EXPECT_TRUE(page->submitButton()->isEnabled());  // nothing changed
        }
        // Draining first gives a request queued by mistake the time to reach the server; without
        // it the count of 0 could be read too early.
        drainRequestQueue();
        EXPECT_EQ(0u, host.server.requestCount());
        navigation->popToRootViewController(false);
        // Clears the contract's state, so the next number starts with a login of its own.
        LoginController::resetForTesting();
    }
}

// The number arrives through the contract here, without a keystroke, and still has to pass the
// same check: eleven digits enable the request, ten do not.
TEST_F(LoginPageTest, GivenNumberEnablesTheRequestOnlyForAMobileNumber) {
    open(DefaultLoginController::withOrigin("test"), "13800138000");
    EXPECT_EQ("13800138000", page->numberField()->text());
    EXPECT_TRUE(page->verifyButton()->isEnabled());
    navigation->popToRootViewController(false);
    open(DefaultLoginController::withOrigin("test"), "1380013800");
    EXPECT_FALSE(page->verifyButton()->isEnabled());
    // The first keystroke into an empty field shows no clear button; clearing hides it.
    navigation->popToRootViewController(false);
    open();
    type(page->numberField(), "1");
    EXPECT_TRUE(page->clearButton()->isHidden());
    type(page->numberField(), "3");
    EXPECT_FALSE(page->clearButton()->isHidden());
    // Called directly, so this covers the clearing itself and not the touch on the clear button.
    page->clearInput();
    EXPECT_EQ("", page->numberField()->text());
    EXPECT_TRUE(page->clearButton()->isHidden());
    // A free-call login shows its own information line.
    navigation->popToRootViewController(false);
    // Another login delegate brings its own text, which replaces the page's default line.
    open(FreeCallLoginController::withOrigin("test"));
    EXPECT_EQ("绑定手机号，开启免费电话", line());
}

TEST_F(LoginPageTest, CountDownAfterACodeRequestOnTheFakeClock) {
    // The answer has to be registered before the tap, which is what sends the request.
    host.server.on("POST", "/auth/send_verification", Reply(200, R"({"result_code":2000})"));
    open();
    type(page->numberField(), "13800138000");
    tap(page->verifyButton());
    drainRequestQueue();
    EXPECT_EQ("您将收到一条带有验证码的短信", line());
    ASSERT_EQ(1u, host.server.requestCount());
    // The number was typed without a country code, so the request has to add the +86 itself.
    EXPECT_NE(std::string::npos, host.server.requests()[0].body.find("+8613800138000"));
    EXPECT_EQ(1, page->authcodeCount());
    // The full 60 shows without any move of the clock, but only after pumping, hence the wait.
    ASSERT_TRUE(platform::pumpUntil([&] { return page->secondCountLabel()->text() == "60秒"; }));
    EXPECT_TRUE(page->verifyButton()->isHidden());
    EXPECT_FALSE(page->secondCountLabel()->isHidden());
    // The voice link stays hidden throughout the first count-down and appears only at its end, as
    // checked below.
    EXPECT_TRUE(page->smsButton()->isHidden());
    // Steps through 59 values, 59 down to 1. The extra second after the loop is the sixtieth and
    // ends the count-down, so an end one tick early or late fails here.
    for (int left = 59; left >= 1; --left) {
        second();
        ASSERT_EQ(std::to_string(left) + "秒", page->secondCountLabel()->text());
    }
    second();
    EXPECT_FALSE(page->verifyButton()->isHidden());
    EXPECT_EQ("重新获取", page->verifyButton()->currentTitle().value_or(""));
    // The number is still in the field, so a new code can be asked for at once without typing
    // again.
    EXPECT_TRUE(page->verifyButton()->isEnabled());
    EXPECT_TRUE(page->secondCountLabel()->isHidden());
    EXPECT_FALSE(page->smsButton()->isHidden());  // the voice link after the first count-down
}

TEST_F(LoginPageTest, CodeRequestWithoutNetworkShowsTheRetryLineAndStopsTheCountDown) {
    open();
    type(page->numberField(), "13800138000");
    // The network goes away only after the number is typed, so the failure belongs to the request
    // and not to the input.
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    tap(page->verifyButton());
    drainRequestQueue();
    EXPECT_EQ(platform::L("voip_network_verify_error_and_retry"), line());
    EXPECT_TRUE(lineIsError());
    // The failed request stops the count-down, but the button returns through the ticker, so the
    // clock has to move on before the button is checked.
    second();
    second();
    EXPECT_FALSE(page->verifyButton()->isHidden());
    EXPECT_TRUE(page->verifyButton()->isEnabled());
    EXPECT_EQ(0u, host.server.requestCount());
}

TEST_F(LoginPageTest, RegistrationFailuresKeepTheUserLoggedOutAndTheInput) {
    // The first three rows fail at the registration itself, each with its own line for the
    // server's code. In the last the registration succeeds with 2000, but the account query after
    // it answers 0, and that alone must make the whole login fail.
    struct Case {
        Reply reply;
        int accountCode;  // the follow-up's answer after a registration of 2000
        const char* key;
    } cases[] = {
        {Reply(200, R"({"result_code":4104})"), 0, "voip_network_register_code_error"},
        {Reply(200, R"({"result_code":4101})"), 0, "voip_network_verify_code_overdue"},
        {Reply(200, R"({"result_code":4999})"), 0, "voip_network_register_fail"},
        {Reply(200, R"({"result_code":2000,"result":"secret"})"), 0, "voip_network_register_error_and_retry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        host.server.on("POST", "/auth/login", c.reply);
        LoginController::Server server;
        // Stands in for the account query that follows a registration, so the second step can fail
        // independently of the loopback server's reply.
        server.queryVOIPAccountInfo = [&c] {
            return LoginController::Server::AccountAnswer{c.accountCode, std::make_shared<VoipAccountInfo>()};
        };
        loginServer.emplace(server);
        open();
        type(page->numberField(), "13800138000");
        type(page->verifyField(), "1234");
        tap(page->submitButton());
        drainRequestQueue();
        EXPECT_EQ(platform::L(c.key), line());
        EXPECT_FALSE(UserDefaultsManager::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
        // The button and the typed code both survive the failure, so the user can correct the
        // input and submit again.
        EXPECT_TRUE(page->submitButton()->isEnabled());
        EXPECT_EQ("1234", page->verifyField()->text());
        // No account name may be stored either, and this includes the last case, where the server
        // had already accepted the registration.
        EXPECT_FALSE(UserDefaultsManager::stringForKey("VOIP_REGISTER_ACCOUNT_NAME"));
        navigation->popToRootViewController(false);
        LoginController::resetForTesting();
    }
}

TEST_F(LoginPageTest, NewAccountWithAJumpingDelegateLandsOnTheGuideWhoseBackReturnsToTheJump) {
    host.server.on("POST", "/auth/login", Reply(200, R"({"result_code":2000,"result":"secret"})"));
    LoginController::Server server;
    // Both steps succeed here: the server registers with 2000 and the account query answers 2000
    // as well, with the account's details.
    server.queryVOIPAccountInfo = [] {
        auto info = std::make_shared<VoipAccountInfo>();
        info->qualification = "passed";
        info->registerTime = 1;
        return LoginController::Server::AccountAnswer{2000, info};
    };
    loginServer.emplace(server);
    std::vector<std::string> reported;
    accountPages_.device = [&](const std::string& token) { reported.push_back(token); };
    // Stored before the login, because the login is expected to report the token it finds; the
    // comparison below also fails if it is reported twice.
    UserDefaultsManager::setObjectForKey(Value("device-token"), "XINGE_DEVICE_TOKEN");
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);

    open(FreeCallLoginController::withOrigin("voip_first_call_register"));
    type(page->numberField(), "13800138000");
    type(page->verifyField(), "123456");
    tap(page->submitButton());
    // The results arrive while the queue is drained, and only they start the page changes, so
    // settling has to come second.
    drainRequestQueue();
    settle();
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_EQ(std::vector<std::string>{"device-token"}, reported);
    const auto stack = navigation->viewControllers();
    // The root, the free-call page and the guide: the login page itself has left the stack. The
    // size is asserted first because the next lines index into it.
    ASSERT_EQ(3u, stack.size());
    EXPECT_TRUE(LoginController::isFreeCallPage(stack[1]));
    auto guide = std::dynamic_pointer_cast<LoginGuideViewController>(stack[2]);
    ASSERT_TRUE(guide);
    EXPECT_EQ("免费电话新手指南", guide->headerTitle());
    // Going back pops the guide alone, which uncovers the free-call page; the guide's button would
    // have gone past it to the root.
    guide->gotoBack();
    settle();
    EXPECT_TRUE(LoginController::isFreeCallPage(navigation->topViewController()));
}

TEST_F(LoginPageTest, GuideButtonLeavesEveryPushedPageAndRestoresTheStatusBar) {
    auto& app = platform::Application::sharedApplication();
    // Set before the guide is pushed, since the guide saves the style when its view loads. A style
    // other than the default is needed, or the restoring could not be told from doing nothing.
    app.setStatusBarStyle(platform::StatusBarStyle::LightContent);
    // A page between the root and the guide tells a pop to the root from a pop of one page.
    navigation->pushViewController(std::make_shared<FreeCallPageDouble>(), false);
    auto guide = std::make_shared<LoginGuideViewController>();
    navigation->pushViewController(guide, false);
    settle();
    EXPECT_EQ(platform::StatusBarStyle::Default, app.statusBarStyle());
    tap(guide->button());
    settle();
    EXPECT_EQ(root, navigation->topViewController());
    EXPECT_EQ(platform::StatusBarStyle::LightContent, app.statusBarStyle());
}

TEST_F(LoginPageTest, ContactCellLayoutAndReuse) {
    // The cache is a shared instance, so it is emptied before the test and again at its end to
    // keep these contacts out of other tests.
    ContactCacheDataManager::resetForTesting();
    auto cache = ContactCacheDataManager::instance();
    cache->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
        1, std::string("张三"), 0, {std::make_shared<PhoneDataModel>(std::string("13800138000"))}));
    cache->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
        2, std::string("李四"), 0, {std::make_shared<PhoneDataModel>(std::string("13900139000"))}));
    auto image = platform::Image::blank(24, 24);
    // A width of 320 gives labels of 320 - 80 = 240, the value the frame checks below expect.
    auto cell = VoipFriendViewCell::initWithStyleReuseIdentifierPersonIdSizeImage(
        platform::TableViewCellStyle::Subtitle, std::string("cell"), 1, {320, 72}, image);
    EXPECT_EQ(platform::Rect(20, 10, 240, 20), cell->nameLabel()->frame());
    EXPECT_EQ(platform::Rect(20, 40, 240, 20), cell->phoneLabel()->frame());
    EXPECT_EQ("张三", cell->nameLabel()->text());
    EXPECT_EQ("13800138000", cell->phoneLabel()->text());
    // Fills the same cell again, as the table does when it reuses a row.
    cell->setData(2);
    EXPECT_EQ("李四", cell->nameLabel()->text());
    EXPECT_EQ("13900139000", cell->phoneLabel()->text());
    // The cell still shows the second contact at this point, so empty labels prove that an unknown
    // id clears the old texts.
    cell->setData(42);  // not in the cache
    EXPECT_EQ("", cell->nameLabel()->text());
    EXPECT_EQ("", cell->phoneLabel()->text());
    ContactCacheDataManager::resetForTesting();
}

}  // namespace
