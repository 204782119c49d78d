// The data-traffic wallet: refreshes on every appearance, the balance header's moves, the
// first-visit help, the history button's dot, the rows and the help dialog's market link.
#include "StreamFixture.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/rewards/ui/stream/FlowEditViewController.h"
#include "app/rewards/ui/stream/UserStreamViewController.h"
#include "app/account/ui/topsection/FlowWaterWaveView.h"
#include "app/account/ui/topsection/WaveTopSectionView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/ui/HighlightTip.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/media/DialogUtil.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::testserver::Reply;
using UDM = UserDefaultsManager;

// The number goes into the JSON unquoted, so 35 gives "total_bonus":35.
std::string flowAnswer(int mb) {
    return R"({"result_code":2000,"result":{"total_bonus":)" + std::to_string(mb) + R"(,"new_user":false}})";
}

// Puts the page on the fixture's navigation stack with the help already seen and no dot on the
// history button. A test that wants either one removes the matching setting before it opens the
// page.
class FlowEditPageTest : public StreamTest {
protected:
    FakeAccountPagesClient accountPages_;
    void SetUp() override {
        StreamTest::SetUp();
        // With this set the help dialog does not open by itself, so tests about other things find
        // no dialog over the page.
        UDM::setBoolValueForKey(true, "FLOW_HINT_SHOWN");
        UDM::setBoolValueForKey(true, "FLOW_STREAM_HEADER_BUTTON");
        // The history page opened from the header button gets an empty list instead of an
        // unanswered request.
        host.server.on("POST", "/voip/voip_history", Reply(200, R"({"result_code":2000,"result":{"history":[]}})"));
    }
    void TearDown() override {
        // Dialogs are kept across pages: close what a test left open.
        for (size_t i = DialogUtil::openDialogs().size(); i > 0; --i) DialogUtil::closeView();
        // Lets the closing animations end while the fixture's window and server are still there.
        platform::EventInjector::advanceClock(1);
        StreamTest::TearDown();
    }
    // Returns after the loop is idle. A test that checks the page before its first answer has to
    // push the page itself.
    std::shared_ptr<FlowEditViewController> open() {
        auto page = std::make_shared<FlowEditViewController>();
        nav_->pushViewController(page, false);
        EXPECT_TRUE(platform::pumpUntilIdle());
        return page;
    }
    // Lets the balance header's moves and ripples end.
    static void settle() { platform::EventInjector::advanceClock(10); }
    // Reads the label rather than the page's value, so during a move this is the number on its
    // way, such as "41MB".
    static std::string shown(FlowEditViewController& page) { return page.topSectionView()->flowLabel()->text(); }
    static void tap(const std::shared_ptr<platform::Button>& b) {
        b->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    }
};

// Pushes the page by hand because the first checks must run before the server's answer is handled.
TEST_F(FlowEditPageTest, AFailedFirstRefreshStillEnablesGetTrafficAndZeroShowsAtOnce) {
    host.server.on("GET", "/voip/traffic_account", Reply(500, "busy"));
    auto page = std::make_shared<FlowEditViewController>();
    nav_->pushViewController(page, false);
    EXPECT_EQ("0MB", shown(*page));  // the stored 0 without animation
    EXPECT_FALSE(page->topSectionView()->levelTimerRunning());
    // The button waits for the first refresh to end, whether it succeeds or fails.
    EXPECT_FALSE(page->flowStreamButton()->isEnabled());
    ASSERT_TRUE(platform::pumpUntil([&] { return page->flowStreamButton()->isEnabled(); }));
    EXPECT_EQ("0MB", shown(*page));
    // The default of -1 tells a missing value from a stored 0.
    EXPECT_EQ(-1, UDM::intValueForKeyDefaultValue("FLOW_BONUS", -1));  // a failure stores nothing
    EXPECT_EQ(std::vector<std::string>{"EV_FLOW_ENTER"}, usagePaths());
    EXPECT_TRUE(DialogUtil::openDialogs().empty());  // help already shown once
    // Layout: header bar over the page, rows under the rule lines.
    EXPECT_EQ(page->view()->subviews().back(), page->headBar());
    EXPECT_EQ("a", page->headerButton()->titleForState(platform::ControlState::Normal));
    // The scroll content ends 102 points below the top of the view that holds the help button: a
    // row starting at 300 gives a height of 402.
    EXPECT_EQ(page->helpButton()->superview()->frame().origin.y + 72 + 30, page->frontView()->contentSize().height);
}

TEST_F(FlowEditPageTest, EveryAppearanceRefreshesAndOnlyAChangedBalanceMovesTheWave) {
    // The stored balance equals the server's first answer, so the page starts from the value that
    // the later steps compare with.
    UDM::setIntValueForKey(35, "FLOW_BONUS");
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(35)));
    auto page = open();
    ASSERT_TRUE(platform::pumpUntil([&] { return page->lastFlow() == 35; }));
    settle();
    EXPECT_EQ("35MB", shown(*page));
    // Taken after everything has settled, so a higher count below can come only from the new
    // appearance.
    const size_t asked = host.server.requestCount();

    // Back from another page with the same balance: asked again, nothing moves.
    nav_->pushViewController(std::make_shared<platform::ViewController>(), false);
    nav_->popViewController(false);
    ASSERT_TRUE(platform::pumpUntil([&] { return host.server.requestCount() > asked; }));
    // The count shows merely that the server got the request; the answer must be handled too
    // before "nothing moves" means anything.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(page->topSectionView()->levelTimerRunning());
    EXPECT_FALSE(page->topSectionView()->ifInAnimation());

    // A changed balance moves from the old value to the new one.
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(60)));
    // Called directly, this stands for another appearance without a change of the navigation
    // stack.
    page->viewWillAppear(false);
    ASSERT_TRUE(platform::pumpUntil([&] { return page->lastFlow() == 60; }));
    EXPECT_TRUE(page->topSectionView()->levelTimerRunning());
    // A short step lands inside the move. The number may still be 35 but must not have reached 60.
    platform::EventInjector::advanceClock(0.05);
    // stoi stops at the first character that is not a digit, so the "MB" needs no stripping.
    const int midway = std::stoi(shown(*page));
    EXPECT_GE(midway, 35);
    EXPECT_LT(midway, 60);
    settle();
    EXPECT_EQ("60MB", shown(*page));

    // Above 100 MB: the circle is full, the number whole.
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(250)));
    page->refreshController();
    ASSERT_TRUE(platform::pumpUntil([&] { return page->lastFlow() == 250; }));
    settle();
    EXPECT_EQ("250MB", shown(*page));
    const double diameter = page->topSectionView()->getMiddleView()->frame().size.height;
    // The wave line is compared with the circle's height: at or beyond the diameter the circle is
    // full, while the label still shows the real 250.
    EXPECT_GE(page->topSectionView()->wave1()->currentLinePointY(), diameter);
}

TEST_F(FlowEditPageTest, HeaderSitsUnderTheStatusBarFromVersionSeven) {
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(0)));
    // The bar is 45 points high plus the offset: 45 on 6.1 and 65 on 8.4.
    for (const auto& [version, offset] : {std::pair{"6.1", 0.0}, std::pair{"8.4", 20.0}}) {
        // Set before the page is created, so its layout is built for this version.
        platform::Device::setSystemVersion(version);
        auto page = open();
        EXPECT_EQ(offset + 45, page->headBar()->frame().size.height) << version;
        EXPECT_EQ(platform::L("personal_center_flow"), page->headBar()->headerTitle()->text());
        // Takes the page off the stack so that the second round starts from the same place as the
        // first.
        nav_->popViewController(false);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
}

TEST_F(FlowEditPageTest, HistoryDotFollowsTheSettingAndTheButtonOpensTrafficHistory) {
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(0)));
    // A missing setting counts as "not yet opened", the same as false, and shows the dot.
    UDM::removeObjectForKey("FLOW_STREAM_HEADER_BUTTON");
    auto page = open();
    ASSERT_TRUE(page->tip()->tipsView());
    // The dot must hang on the button itself, so the two are compared as the same View pointer.
    EXPECT_EQ(static_cast<platform::View*>(page->headerButton().get()), page->tip()->tipsView()->superview().get());
    const auto dot = page->tip()->tipsView()->frame();
    EXPECT_EQ(12, dot.origin.y);
    // The dot's right edge lies 12 points inside the button's: a button 45 wide with a dot 8 wide
    // puts it at x = 25.
    EXPECT_EQ(page->headerButton()->frame().size.width - dot.size.width - 12, dot.origin.x);

    tap(page->headerButton());
    ASSERT_TRUE(platform::pumpUntilIdle());
    // Opening the history stores the setting, which keeps the dot away on later visits.
    EXPECT_TRUE(UDM::boolValueForKey("FLOW_STREAM_HEADER_BUTTON"));
    // The tip may drop its view or merely detach it; both count as hidden.
    EXPECT_TRUE(!page->tip()->tipsView() || !page->tip()->tipsView()->superview());
    auto history = std::dynamic_pointer_cast<UserStreamViewController>(nav_->topViewController());
    ASSERT_TRUE(history);
    EXPECT_EQ(1, history->bonusType());
    EXPECT_EQ(platform::L("flow"), history->headerTitle());
    nav_->popViewController(false);
    ASSERT_TRUE(platform::pumpUntilIdle());

    // New traffic entries: the dot comes back.
    UDM::setBoolValueForKey(false, "FLOW_STREAM_HEADER_BUTTON");
    // Applies the changed setting at once, without waiting for the page to appear again.
    page->refreshHeaderButton();
    ASSERT_TRUE(page->tip()->tipsView());
    EXPECT_EQ(static_cast<platform::View*>(page->headerButton().get()), page->tip()->tipsView()->superview().get());
}

TEST_F(FlowEditPageTest, RowsOpenTheirPages) {
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(5)));
    auto page = open();
    tap(page->earnMoreButton());
    auto web = std::dynamic_pointer_cast<HandlerWebViewController>(nav_->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(FlowEditViewController::activityPageUrl(), web->url_string());
    // Checks the ending alone, since the host in front depends on the server in use.
    EXPECT_TRUE(web->url_string().ends_with("/voip/inapp/v_timeline/index.html"));
    EXPECT_EQ(std::optional<std::string>(platform::L("personal_center_setting_activity_center")), web->header_title());
    nav_->popViewController(false);
    // Coming back refreshes the balance again, so the test waits for the button to be enabled
    // before tapping it.
    ASSERT_TRUE(platform::pumpUntil([&] { return page->flowStreamButton()->isEnabled(); }));
    tap(page->flowStreamButton());
    web = std::dynamic_pointer_cast<HandlerWebViewController>(nav_->topViewController());
    ASSERT_TRUE(web);
    EXPECT_TRUE(web->url_string().ends_with("/voip/inapp/newFlowWallet/index.html"));
    EXPECT_EQ(std::optional<std::string>("免费流量提取"), web->header_title());
    nav_->popViewController(false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    const auto paths = usagePaths();
    // Both rows were opened, yet this event may be logged just once in total.
    EXPECT_EQ(1, std::count(paths.begin(), paths.end(), "EV_ACTIVITY_MARKET_FLOW_EDIT_ENTER"));
}

TEST_F(FlowEditPageTest, HelpOpensByItselfOnceAndAlwaysFromItsRow) {
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(0)));
    UDM::removeObjectForKey("FLOW_HINT_SHOWN");
    auto page = open();
    // With the setting removed, opening the page is enough to show the dialog.
    ASSERT_EQ(1u, DialogUtil::openDialogs().size());
    EXPECT_TRUE(UDM::boolValueForKey("FLOW_HINT_SHOWN"));
    // Searches afresh on each call and captures page by reference, so it also follows the second
    // page assigned further down. Null means that no dialog is on the page.
    auto dialog = [&]() -> std::shared_ptr<FlowEditDialog> {
        for (const auto& v : page->view()->subviews())
            if (auto d = std::dynamic_pointer_cast<FlowEditDialog>(v)) return d;
        return nullptr;
    };
    ASSERT_TRUE(dialog());
    EXPECT_EQ(screenWidth() - 40, dialog()->frame().size.width);
    // The dialog ends 66 points below the top of its close button, so its height follows from its
    // content.
    EXPECT_EQ(dialog()->closeButton()->frame().origin.y + 46 + 20, dialog()->frame().size.height);
    tap(dialog()->closeButton());
    // Closing is animated; the dialog leaves the page and the list of open dialogs once the clock
    // has moved on.
    platform::EventInjector::advanceClock(1);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    EXPECT_FALSE(dialog());

    nav_->popViewController(false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    page = open();  // the second visit: no help by itself
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    tap(page->helpButton());
    EXPECT_EQ(1u, DialogUtil::openDialogs().size());
    ASSERT_TRUE(dialog());
}

// The activity-hall link: logged out it opens the login page for the market, logged in the
// market page itself; the market guide point is cleared and the dialog closes either way.
TEST_F(FlowEditPageTest, HelpMarketLinkLogsInForTheMarket) {
    host.server.on("GET", "/voip/traffic_account", Reply(200, flowAnswer(0)));
    // Collects one entry for each login page asked for, so its length also tells how often that
    // happened.
    std::vector<std::string> loginOrigins;
    accountPages_.loginPage = [&](const std::optional<platform::Value::Dictionary>& info, auto, auto) {
        loginOrigins.push_back(info ? info->at("origin").stringValue() : "");
        return std::shared_ptr<platform::ViewController>();
    };
    // Builds a real web page so that the address can be read back from the top of the stack at the
    // end.
    accountPages_.marketPage = [](const std::string& url, const std::string& title) {
        auto web = std::make_shared<HandlerWebViewController>();
        web->setUrl_string(url);
        web->setHeader_title(title);
        return std::static_pointer_cast<platform::ViewController>(web);
    };
    auto page = open();
    for (bool loggedIn : {false, true}) {
        UDM::setBoolValueForKey(loggedIn, "ZUVI_USER_HAS_LOGIN");
        // Set again in each round, because the tap in the round before has cleared it.
        UDM::setBoolValueForKey(true, "PELHAM_GUIDE_POINT_MARKET");
        // Opens the dialog directly; the row that leads here has its own test above.
        page->help();
        ASSERT_EQ(1u, DialogUtil::openDialogs().size());
        std::shared_ptr<FlowEditDialog> dialog;
        for (const auto& v : page->view()->subviews())
            if (auto d = std::dynamic_pointer_cast<FlowEditDialog>(v)) dialog = d;
        ASSERT_TRUE(dialog);
        tap(dialog->marketButton());
        platform::EventInjector::advanceClock(1);
        EXPECT_TRUE(DialogUtil::openDialogs().empty());
        EXPECT_EQ(nullptr, dialog->superview());
        EXPECT_FALSE(UDM::boolValueForKey("PELHAM_GUIDE_POINT_MARKET"));
    }
    // Two rounds give one entry: the logged-out round asks for the login page and the logged-in
    // round does not.
    EXPECT_EQ(std::vector<std::string>{"personal_center_market"}, loginOrigins);
    auto market = std::dynamic_pointer_cast<HandlerWebViewController>(nav_->topViewController());
    ASSERT_TRUE(market);
    EXPECT_EQ(FlowEditViewController::activityPageUrl(), market->url_string());
}

}  // namespace
