// The area-code pop-up and its field, the first free-call prompt, the advertisement cell,
// the roaming notice and the one-time notice queue.
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "PopupsFixture.h"

#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/calling/ui/popups/CallCommercialCell.h"
#include "app/calling/ui/popups/FreeCallNotices.h"
#include "app/calling/ui/popups/VoipFirstCallView.h"
#include "app/calling/ui/popups/VoipInternationalRoamingView.h"
#include "app/calling/ui/popups/VoipLandlineAddZoneView.h"
#include "app/calling/ui/popups/VoipSystemInpuField.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "app/uikit/controls/FlowInteractView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Pasteboard.h"

namespace {

// Records the answers in order and leaves the dialog in place, so one dialog can be asked for OK
// and cancel in turn.
struct ZoneAnswers : VoipLandlineAddZoneViewDelegate {
    std::vector<std::string> said;
    void sureButtonAction(const std::string& number) override { said.push_back("ok " + number); }
    void cancelButtonAction() override { said.push_back("cancel"); }
};

}  // namespace

// Each row gives the typed text, the text the field should keep and whether OK should be enabled,
// all for the number 12345678.
TEST_F(PopupsTest, AreaCodeJudgedOnTheTextAfterTheCut) {
    auto zone = VoipLandlineAddZoneView::create(platform::Screen::mainScreen().bounds(), "12345678");
    ZoneAnswers answers;
    zone->setDelegate(&answers);
    host()->addSubview(zone);
    const struct {
        const char* typed;
        const char* kept;
        bool ok;
    } cases[] = {
        {"", "", false},         {"010", "010", true},  // +861012345678
        {"0", "0", false},                              // 012345678 is no Chinese number of that length
        {"0101", "0101", true},                         // four digits still fit
        {"01012", "0101", true},                        // cut to four; OK follows the kept text
        {"9", "9", false},
    };
    // One dialog serves all rows, so OK must also switch off again, as when "9" follows "01012".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        zone->numberField()->setText(c.typed);
        // Called by hand, so the check does not rely on setText() reporting an edit.
        zone->fieldChange();
        EXPECT_EQ(c.kept, zone->numberField()->text());
        EXPECT_EQ(c.ok, zone->sureButton()->isEnabled());
    }
    zone->numberField()->setText("010");
    zone->fieldChange();
    zone->sureButtonAction();
    zone->cancelButtonAction();
    // The number is passed on as typed, with its leading 0 and without "+86".
    EXPECT_EQ((std::vector<std::string>{"ok 01012345678", "cancel"}), answers.said);

    // The field: no paste, text inset 5 points on each side.
    platform::Pasteboard::general().setString("021");
    zone->numberField()->becomeFirstResponder();
    EXPECT_FALSE(zone->numberField()->canPerformAction("paste:"));
    // 270 by 30 is the size the dialog gives the field: the 300-point board less 15 on each side.
    const auto inset = zone->numberField()->textRectForBounds({0, 0, 270, 30});
    EXPECT_EQ(5, inset.origin.x);
    EXPECT_EQ(260, inset.size.width);
}

TEST_F(PopupsTest, AreaCodeBoardMakesRoomForTheKeyboard) {
    auto zone = VoipLandlineAddZoneView::create(platform::Screen::mainScreen().bounds(), "12345678");
    host()->addSubview(zone);  // the field takes the keyboard at once
    advance(1);
    // 199, the resting y on the 568-point screen.
    const double centre = (568 - 170) / 2.0;
    EXPECT_TRUE(zone->numberField()->isFirstResponder());
    // 91: what the 216-point keyboard and the 170-point board leave free, split evenly above and
    // below.
    EXPECT_NEAR((568 - 216 - 170) / 2.0, zone->boardView()->frame().origin.y, 1e-6);
    // A touch on the board hides the keyboard; the board returns to the centre.
    const auto board = zone->boardView()->convertRectToView(zone->boardView()->bounds(), nullptr);
    // The point is worked out from the board's lifted position. 30 points down is in the title
    // row, well above the field at y 82, so the tap cannot give the field focus again.
    platform::EventInjector::tap({board.origin.x + 150, board.origin.y + 30});
    advance(1);
    EXPECT_FALSE(zone->numberField()->isFirstResponder());
    EXPECT_NEAR(centre, zone->boardView()->frame().origin.y, 1e-6);
}

// Checks the prompt's sizes at three screen heights, then its three ways of ending a touch:
// button, drag and tap.
TEST_F(PopupsTest, FirstCallPromptOnSmallAndLargeScreens) {
    for (double height : {480.0, 568.0, 736.0}) {
        SCOPED_TRACE(height);
        useScreen(320, height);
        // Sizes shrink below 640 points and never grow above it: 480 gives 0.75 and a 165-point
        // board, 568 gives 0.8875 and 195.25, and 736 is capped at 1 and 220.
        const double h = std::min(1.0, height / 640);
        auto prompt = std::make_shared<VoipFirstCallView>(platform::Screen::mainScreen().bounds());
        host()->addSubview(prompt);
        advance(0.2);
        EXPECT_NEAR(220 * h, prompt->board()->frame().size.height, 1e-9);
        EXPECT_NEAR(60 * h, prompt->startButton()->frame().size.height, 1e-9);
        // Whatever its height, the board must end exactly at the bottom of the screen.
        EXPECT_NEAR(height, prompt->board()->frame().origin.y + prompt->board()->frame().size.height, 1e-9);
        prompt->removeFromSuperview();
    }
    EXPECT_EQ(165, 220 * 0.75);

    // A button tells the delegate once and removes the prompt at once.
    useScreen(320, 480);
    auto prompt = std::make_shared<VoipFirstCallView>(platform::Screen::mainScreen().bounds());
    prompt->setDelegate(&told);
    host()->addSubview(prompt);
    advance(0.2);
    prompt->startRegister();
    // The second call stands for a repeated press: the list below must still hold a single
    // "register".
    prompt->startRegister();
    EXPECT_EQ(std::vector<std::string>{"register"}, told.said);
    // Checked without moving the clock, so the removal cannot be waiting on an animation.
    EXPECT_EQ(nullptr, prompt->superview());

    // A drag above the board leaves it; a plain tap slides it out and tells nobody.
    told.said.clear();
    prompt = std::make_shared<VoipFirstCallView>(platform::Screen::mainScreen().bounds());
    prompt->setDelegate(&told);
    host()->addSubview(prompt);
    advance(0.2);
    // On the 480-point screen the board starts at y 315, so y 100 is above it. The finger then
    // moves 50 points, which makes this a drag; the tap further down uses the same point without
    // moving.
    const int finger = platform::EventInjector::touchDown({100, 100});
    platform::EventInjector::touchMove(finger, {100, 150});
    platform::EventInjector::touchUp(finger);
    advance(1);
    EXPECT_NE(nullptr, prompt->superview());
    platform::EventInjector::tap({100, 100});
    // The slide-out takes time, so the prompt is looked for only after the clock has moved on.
    advance(1);
    EXPECT_EQ(nullptr, prompt->superview());
    EXPECT_TRUE(told.said.empty());
}

// First how a brand name is sized and broken into lines, then how far a finger may slide before a
// touch stops being a click.
TEST_F(PopupsTest, AdvertisementCellBrandAndDrag) {
    const struct {
        const char* brand;
        double fontSize;
        std::vector<std::string> lines;
    } brands[] = {
        {"品牌", 14, {"品牌"}}, {"A", 12, {"A"}}, {"三个字", 12, {"三个字"}}, {"五个字品牌", 12, {"五个", "字品牌"}},
        {"", 12, {}},
    };
    // Only the two-character name gets 14 points. Three characters stay on one line, five are
    // split into two and three, and an empty name gives no lines at all; the logo is 40 points
    // wide in every case.
    for (const auto& b : brands) {
        auto entry = std::make_shared<CallCommercialManager::Entry>();
        entry->set_brand(b.brand);
        CallCommercialCell cell({16, 100, 288, 50}, entry);
        EXPECT_EQ(b.fontSize, cell.logoFont().pointSize()) << b.brand;
        EXPECT_EQ(b.lines, cell.brandLines()) << b.brand;
        EXPECT_EQ(40, cell.logoWidth());
    }

    auto entry = std::make_shared<CallCommercialManager::Entry>();
    entry->set_brand("品牌");
    auto cell = std::make_shared<CallCommercialCell>(platform::Rect{16, 100, 288, 50}, entry);
    int clicks = 0;
    cell->setOnClick([&] { ++clicks; });
    host()->addSubview(cell);
    const auto at = cell->convertRectToView(cell->bounds(), nullptr);
    // Starting 100 points into the 288-point cell, a slide of 21 either way stays inside it, so
    // distance alone decides and not leaving the cell.
    const double x = at.origin.x + 100, y = at.origin.y + 20;
    for (double distance : {21.0, 20.0, -21.0}) {
        const int finger = platform::EventInjector::touchDown({x, y});
        platform::EventInjector::touchMove(finger, {x + distance, y});
        platform::EventInjector::touchUp(finger);
        advance(0.2);
    }
    // Only the 20-point slide counts: 20 is still a click, 21 is not, and the limit holds to the
    // left as well.
    EXPECT_EQ(1, clicks);
    // After a click and two abandoned slides the cell must show its light grey, 238/255 or about
    // 0.93.
    EXPECT_EQ(platform::Color::white(238.0 / 255), cell->backgroundColor());
}

// Covers the board's width on both sides of the 330-point limit, then what the two buttons do.
TEST_F(PopupsTest, RoamingNoticeWidthAndButton) {
    // 375 is above the limit, so 280 grows by 1.1 to 308 and x is 33.5; 320 is below it, so the
    // board stays 280 wide with x 20.
    for (auto [width, board] : {std::pair{375.0, 308.0}, std::pair{320.0, 280.0}}) {
        useScreen(width, 667);
        auto notice = VoipInternationalRoamingView::create(platform::Screen::mainScreen().bounds());
        EXPECT_NEAR(board, notice->board()->frame().size.width, 1e-9);
        EXPECT_NEAR((width - board) / 2, notice->board()->frame().origin.x, 1e-9);
    }

    // The button: back to the root page, the dial tab, free calls on (the configuration
    // is asked for anew).
    int switches = 0;
    FakeFreeCallEngineClient engine;
    engine.switchChanged = [&] { ++switches; };
    // The root page takes the dial tab with its keypad.
    std::vector<platform::ViewController*> dialTabRoots;
    // The second argument recognises the root page by address, reading root when it is called, so
    // it fits the window the last useScreen() made. The third notes the page that was sent to the
    // tab. It writes to dialTabRoots, which is declared earlier and so outlives the route.
    ScopedRoute<route::Root> rootRoute{nullptr,
                                       [this](const platform::ViewController& page) { return &page == root.get(); },
                                       [&dialTabRoots](platform::ViewController& page, const route::Root& r) {
                                           // A request for another tab, or without the keypad, is
                                           // not noted and makes the comparison below fail.
                                           if (r.tab == route::Root::kDialTab && r.keypad)
                                               dialTabRoots.push_back(&page);
                                       }};
    // Gives the button a page to pop; with the root alone, the later count of one would prove
    // nothing.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    auto notice = VoipInternationalRoamingView::create(platform::Screen::mainScreen().bounds());
    // Added to the window and not to a page, so popping pages cannot be what removes the notice.
    window->addSubview(notice);
    notice->onButtonPressed();
    advance(1);
    EXPECT_EQ(1u, navigation->viewControllers().size());
    EXPECT_EQ(std::vector<platform::ViewController*>{root.get()}, dialTabRoots);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_EQ(1, switches);
    EXPECT_EQ(nullptr, notice->superview());

    // The close button only removes the notice.
    UserDefaultsManager::setBoolValueForKey(false, "IS_VOIP_ON");
    // The button test left free calls on, so the setting is cleared first; it must still be off
    // after closing.
    notice = VoipInternationalRoamingView::create(platform::Screen::mainScreen().bounds());
    window->addSubview(notice);
    notice->removeView();
    EXPECT_EQ(nullptr, notice->superview());
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
}

// Follows the queue from adding notices, through a reload from storage, to showing them one at a
// time until both the list and its stored copy are empty.
TEST_F(PopupsTest, OneTimeNoticeQueue) {
    // The free-call settings page, as the shell installs it.
    struct SettingsPage : platform::ViewController {
        std::string className() const override { return "EditVoipViewController"; }
    };
    FakeAccountPagesClient pages;
    // The queue's pages come from these factories; the class names they return are what the checks
    // on the top page look for.
    pages.freeCallPage = [] { return std::make_shared<SettingsPage>(); };
    // The wallet, as the shell installs it.
    struct WalletPage : platform::ViewController {
        std::string className() const override { return "FlowEditViewController"; }
    };
    pages.walletPage = [] { return std::make_shared<WalletPage>(); };
    ShowAlertViewManager::resetForTesting();
    auto& queue = ShowAlertViewManager::instance();
    // Type 1 is added twice with different titles, so the second has to replace the first: three
    // additions, two entries.
    for (auto [type, title] : {std::pair{1, "设置"}, std::pair{2, "流量"}, std::pair{1, "设置二"}}) {
        auto info = std::make_shared<ShowAlertViewInfo>();
        info->setAlertType(type);
        info->setAlertTitle(title);
        queue.addInfo(info);
    }
    ASSERT_EQ(2u, queue.infos().size());  // one per type
    // Kept across launches.
    ShowAlertViewManager::resetForTesting();
    // Obtained after the reset, so the two entries must come from what was stored and not from
    // memory.
    auto& again = ShowAlertViewManager::instance();
    ASSERT_EQ(2u, again.infos().size());

    // Type 2 first; "see detail" pushes its page.
    again.checkAlertView();
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ("流量", alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("show_alert_see_detail")));
    // Lets the alert close and the push finish before the top page is read.
    advance(1);
    EXPECT_EQ("FlowEditViewController", navigation->topViewController()->className());
    // Then type 1: pushes the free-call settings page.
    again.checkAlertView();
    // The second title shows that the later type 1 notice took the place of the earlier one.
    EXPECT_EQ("设置二", alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("show_alert_see_detail")));
    advance(1);
    EXPECT_EQ("EditVoipViewController", navigation->topViewController()->className());
    EXPECT_TRUE(again.infos().empty());
    // The stored copy must be emptied along with the list, or the notices would come back at the
    // next launch.
    EXPECT_TRUE(UserDefaultsManager::dictionaryForKey("VOIP_SHOW_ALERT_DIC")->empty());
    // Drops the shared queue so the next test does not start with this one.
    ShowAlertViewManager::resetForTesting();
}
