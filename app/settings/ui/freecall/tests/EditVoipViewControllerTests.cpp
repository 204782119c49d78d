/*
 * Drives the free-call settings page by injected taps and checks its rows, alerts, stored
 * switches, balance and links. A case usually stores its values first and then calls open(),
 * because the page takes its first layout from them. After a tap, settle() and advance() carry the
 * page through its queued work and animations, and the frames are compared before and after.
 * Expected positions assume a page 320 points wide and rows 72 points high. Counters in the
 * handlers and engine hooks show that an effect happened once, or not at all.
 */
#include <cmath>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/rewards/ui/stream/UserStreamViewController.h"
#include "app/account/ui/topsection/WaveTopSectionView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/presentation/ui/HighlightTip.h"
#include "app/settings/ui/SwitchSettingCellView.h"
#include "app/uikit/controls/WithBottomLineView.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"

using platform::Rect;
using platform::Value;

namespace {

// Adds row access and the two scaled heights to the shared settings fixture, whose open() fills
// page.
class EditVoipTest : public SettingsPageTest {
protected:
    // The switch cell sits inside the row under tag 1. The cast gives null for a row whose content
    // is of another type, so this is for rows with a switch.
    std::shared_ptr<SwitchSettingCellView> cell(int tag) {
        return std::dynamic_pointer_cast<SwitchSettingCellView>(page->cellViewWithTag(tag)->viewWithTag(1));
    }
    void tapSwitch(int tag) { platform::EventInjector::tap(centre(*cell(tag)->getSwitch())); }
    // The top section's height, 296 in a 375-point-wide layout, scaled to 320: about 252.59.
    static double H() { return 296 * 320 / 375.0; }
    // The month strip's height scaled the same way: about 43.52.
    static double S() { return 51 * 320 / 375.0; }
};

TEST_F(EditVoipTest, RowsFollowTheTwoSwitchesAndThePageScrollsOnlyWhenTheyDoNotFit) {
    // The vectors y and hidden are indexed by row tag, 0 to 5.
    struct Case {
        bool on, data;
        std::vector<double> y;
        std::vector<bool> hidden;
        double height;
        bool scrolls;
    };
    // A hidden row takes no space and shares the place of the row before it: without cellular
    // answering, row 2 lies at 72 under row 1, and row 3 follows at 144. The five visible rows
    // then give 5 * 72 = 360.
    const std::vector<Case> cases{
        {false, false, {0, 0, 0, 0, 0, 0}, {false, true, true, true, true, true}, 72, false},
        {true, false, {0, 72, 72, 144, 216, 288}, {false, false, true, false, false, false}, 360, true},
        {true, true, {0, 72, 144, 216, 288, 360}, {false, false, false, false, false, false}, 432, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.on) + std::to_string(c.data));
        UserDefaultsManager::setBoolValueForKey(c.on, "IS_VOIP_ON");
        UserDefaultsManager::setBoolValueForKey(c.data, "VOIP_ENABLE_CELL_DATA");
        open();
        for (int tag = 0; tag <= 5; ++tag) {
            const auto row = page->cellViewWithTag(tag);
            EXPECT_EQ((Rect{0, c.y[tag], 320, 72}), row->frame()) << tag;
            EXPECT_EQ(c.hidden[tag], row->isHidden()) << tag;
            EXPECT_EQ(page->settingRectLayout().get(), row->superview().get());
        }
        EXPECT_DOUBLE_EQ(c.height, page->heightForSettingsCell());
        EXPECT_EQ(c.scrolls, page->frontView()->isScrollEnabled());
        // The content height has room for the strip and all six rows (6 * 72 = 432) in each case,
        // so it can't tell whether the page scrolls; the enabled flag does.
        EXPECT_NEAR(H() + S() + 65 + 432, page->frontView()->contentSize().height, 1e-3);
        navigation->popViewController(false);
        settle();
    }
    // Tags outside 0 to 5 have no row and an empty frame.
    EXPECT_EQ(nullptr, page->cellViewWithTag(6));
    EXPECT_EQ(nullptr, page->cellViewWithTag(-1));
    EXPECT_EQ(Rect{}, page->cellFrameForTag(6));
}

TEST_F(EditVoipTest, SwitchingFreeCallsOffAsksFirstAndCancelChangesNothing) {
    UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    open();
    // Counts the notices of a changed switch. The handler writes to this local, so the token is
    // removed before the test ends.
    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_REFRESH_IS_VOIP_ON, nullptr, [&](const platform::Notification&) { ++posts; });
    tapSwitch(0);
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ("关闭后将无法再使用免费电话功能，您确定要关闭么？", alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("取消"));
    settle();
    // Gives a late change time to appear before the checks that nothing moved, was stored or was
    // told.
    advance(1);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_TRUE(cell(0)->getSwitch()->isOn());
    EXPECT_EQ(0, posts);
    EXPECT_EQ((Rect{0, 288, 320, 72}), page->cellViewWithTag(5)->frame());

    // Confirmed: stored, told, the rows slide up under row 0 and then hide.
    tapSwitch(0);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("确认"));
    settle();
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_EQ(1, posts);
    EXPECT_FALSE(page->cellViewWithTag(5)->isHidden());  // still sliding
    // The slide takes 0.2; the rows hide after it, since hiding them at the start would make them
    // vanish instead of moving.
    advance(0.2);
    settle();
    EXPECT_EQ((Rect{0, 0, 320, 72}), page->cellViewWithTag(5)->frame());
    EXPECT_TRUE(page->cellViewWithTag(5)->isHidden());
    EXPECT_FALSE(page->frontView()->isScrollEnabled());
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

TEST_F(EditVoipTest, SwitchingFreeCallsOnStoresTellsTheExtensionAndSlidesTheRowsOut) {
    open();
    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_REFRESH_IS_VOIP_ON, nullptr, [&](const platform::Notification&) { ++posts; });
    tapSwitch(0);
    EXPECT_EQ(nullptr, alert());  // switching on asks nothing
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    // The value shared through the app group is the string "1", not a boolean, and a reader in the
    // extension has to expect that.
    EXPECT_EQ(Value("1"),
              platform::UserDefaults::suite(AppConfiguration::appGroupIdentifier())->objectForKey("isVoipOn"));
    EXPECT_FALSE(page->cellViewWithTag(5)->isHidden());  // shown at once, sliding down
    // Row 0 takes no taps during the slide, so a second switch can't begin while the rows are
    // still moving.
    EXPECT_FALSE(page->cellViewWithTag(0)->isUserInteractionEnabled());
    settle();
    EXPECT_EQ(1, posts);
    advance(0.1);
    // Halfway, the row's shown centre must lie strictly between its start, 72 / 2 = 36, and its
    // end, 288 + 36 = 324. The frame alone wouldn't show this, as it can hold the final place
    // before the movement is over.
    EXPECT_GT(page->cellViewWithTag(5)->presentationCenter().y, 36);
    EXPECT_LT(page->cellViewWithTag(5)->presentationCenter().y, 288 + 36);
    advance(0.1);
    settle();
    EXPECT_EQ((Rect{0, 288, 320, 72}), page->cellViewWithTag(5)->frame());
    EXPECT_TRUE(page->cellViewWithTag(2)->isHidden());  // no cellular answering
    EXPECT_TRUE(page->cellViewWithTag(0)->isUserInteractionEnabled());
    EXPECT_TRUE(page->frontView()->isScrollEnabled());
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

TEST_F(EditVoipTest, CellularAnsweringStartsTheEngineAndOffAWayFromWifiStopsIt) {
    int starts = 0, stops = 0;
    // The engine is replaced by hooks that count; start also reports success.
    engine_.start = [&] {
        ++starts;
        return true;
    };
    engine_.stop = [&] { ++stops; };
    UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    open();
    tapSwitch(1);
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ("开启该选项表明您同意Zuvi使用手机流量接听来电。", alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("确认"));
    settle();
    advance(0.2);
    settle();
    EXPECT_EQ(1, starts);
    // Row 2 appears below row 1 and pushes the later ones down by 72, row 5 from 288 to 360.
    EXPECT_EQ((Rect{0, 144, 320, 72}), page->cellViewWithTag(2)->frame());
    EXPECT_FALSE(page->cellViewWithTag(2)->isHidden());
    EXPECT_EQ((Rect{0, 360, 320, 72}), page->cellViewWithTag(5)->frame());

    // The network is made mobile before switching off, because the stop is expected away from
    // Wi-Fi.
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork4G));
    tapSwitch(1);  // off asks nothing
    EXPECT_EQ(nullptr, alert());
    advance(0.2);
    settle();
    EXPECT_EQ(1, stops);
    EXPECT_TRUE(page->cellViewWithTag(2)->isHidden());
    // With row 2 gone, row 4 moves back from 288 to 216.
    EXPECT_EQ((Rect{0, 216, 320, 72}), page->cellViewWithTag(4)->frame());
}

TEST_F(EditVoipTest, AFreshInstallShowsCallBackOnAndCountsUpToSixHundredMinutes) {
    open();
    EXPECT_TRUE(cell(3)->getSwitch()->isOn());
    EXPECT_FALSE(cell(2)->getSwitch()->isOn());
    EXPECT_EQ(1, historyFetches.load());
    EXPECT_EQ(1, accountQueries.load());
    // At most 300 steps of 0.01, so a count that never finishes fails at the label below instead
    // of hanging the test.
    for (int i = 0; i < 300 && page->topSectionView()->levelTimerRunning(); ++i) advance(0.01);
    EXPECT_EQ("600分钟", page->topSectionView()->flowLabel()->text());
    EXPECT_EQ("剩余分钟", page->topSectionView()->titleLabel()->text());
    EXPECT_NEAR(H(), page->topSectionView()->frame().size.height, 1e-3);
}

TEST_F(EditVoipTest, MonthStripShowsOnlyForMinutesLeftAndTheBalanceMovesOnlyOnSuccess) {
    struct Case {
        std::optional<int> stored;
        bool strip;
    };
    // A missing, negative or zero month balance all mean no strip; only the 25 shows one.
    for (const Case c : {Case{std::nullopt, false}, Case{-1, false}, Case{0, false}, Case{25, true}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        // Removed first, so the missing case is really missing and no case sees the value of the
        // one before.
        UserDefaultsManager::removeObjectForKey("VOIP_MONTH_BALANCE");
        if (c.stored) UserDefaultsManager::setIntValueForKey(*c.stored, "VOIP_MONTH_BALANCE");
        open();
        EXPECT_EQ(!c.strip, page->extraRectLayout()->isHidden());
        // The strip begins 1 point inside the top section even while hidden. Showing it moves the
        // buttons from 252.59 to 294.11 and the rows from 317.59 to 361.11.
        EXPECT_NEAR(H() - 1, page->extraRectLayout()->frame().origin.y, 1e-3);
        EXPECT_NEAR(c.strip ? H() + S() - 2 : H(), page->buttonView()->frame().origin.y, 1e-3);
        EXPECT_NEAR(c.strip ? H() + S() + 65 : H() + 65, page->settingRectLayout()->frame().origin.y, 1e-3);
        if (c.strip) EXPECT_EQ("本月底到期分钟数25", page->extraLabel()->text());
        navigation->popViewController(false);
        settle();
    }

    UserDefaultsManager::removeObjectForKey("VOIP_MONTH_BALANCE");
    answer = 3001;  // refused: nothing changes
    // A balance that differs from the 600 shown, so taking it over from a refused answer would be
    // noticed.
    answerBalance = 10;
    open();
    advance(5);
    EXPECT_EQ(600, page->topSectionView()->waveNumber());
    EXPECT_TRUE(page->extraRectLayout()->isHidden());

    answer = 2000;  // accepted: the wave moves to the stored minutes, the strip follows
    answerBalance = 800;
    answerMonth = 30;
    // The same call the invitation pop-up makes after an accepted code; the page updates without
    // being opened again.
    page->getBalance();
    settle();
    EXPECT_EQ(800, page->topSectionView()->waveNumber());
    EXPECT_FALSE(page->extraRectLayout()->isHidden());
    EXPECT_EQ("本月底到期分钟数30", page->extraLabel()->text());
}

TEST_F(EditVoipTest, HeaderDotShowsUntilTappedAndTheButtonOpensTheMinutesHistory) {
    open();
    const auto bar = page->headBar();
    EXPECT_EQ((Rect{0, 0, 320, 65}), bar->frame());
    EXPECT_FALSE(page->headerButton()->isHidden());
    EXPECT_EQ("a", page->headerButton()->titleForState(platform::ControlState::Normal).value_or(""));
    // Later subviews are drawn over earlier ones, so the bar has to be the last.
    EXPECT_EQ(page->view()->subviews().back().get(), bar.get());  // above the scroll view
    const auto dot = page->tip()->tipsView();
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(page->headerButton().get(), dot->superview().get());
    // The dot ends 12 points before the right edge of a 50-point button; one 10 points wide would
    // start at 28.
    EXPECT_DOUBLE_EQ(50 - dot->frame().size.width - 12, dot->frame().origin.x);

    // New events while the page is on top: the old dot goes first, the new one takes over.
    auto old = page->tip();
    // The old tip is held so that its dot can still be checked after the page has replaced it.
    // Without the removal two dots would lie on the button.
    page->refreshHeaderButton();
    EXPECT_NE(old, page->tip());
    EXPECT_EQ(nullptr, old->tipsView()->superview());
    ASSERT_NE(nullptr, page->tip()->tipsView());

    platform::EventInjector::tap(centre(*page->headerButton()));
    settle();
    EXPECT_EQ(nullptr, page->tip()->tipsView()->superview());
    EXPECT_EQ(Value(true), UserDefaultsManager::objectForKey("VOIP_STREAM_HEADER_BUTTON"));
    auto history = std::dynamic_pointer_cast<UserStreamViewController>(navigation->topViewController());
    ASSERT_NE(nullptr, history);
    EXPECT_EQ(2, history->bonusType());
    history->gotoBack();
    settle();

    // Seen: the next visit shows no dot; a fetch that stored NO brings it back.
    open();
    // The tip object exists even when there is nothing to show; a null view inside it is what says
    // there is no dot.
    EXPECT_EQ(nullptr, page->tip()->tipsView());
    UserDefaultsManager::setBoolValueForKey(false, "VOIP_STREAM_HEADER_BUTTON");
    page->refreshHeaderButton();
    EXPECT_NE(nullptr, page->tip()->tipsView());
}

TEST_F(EditVoipTest, GuideAndInviteButtonsAndTheLinkRows) {
    open();
    const std::vector<Rect> expected{{0, 0, 160, 65}, {160, 0, 160, 65}};
    EXPECT_EQ(expected[0], page->guideButton()->frame());
    EXPECT_EQ(expected[1], page->inviteButton()->frame());

    platform::EventInjector::tap(centre(*page->inviteButton()));
    auto sheet = std::dynamic_pointer_cast<VoipShareAllView>(page->view()->subviews().back());
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(std::optional<std::string>("editView"), sheet->fromWhere());
    // The sheet lies over the page and would take the tap meant for the guide button.
    sheet->removeFromSuperview();

    platform::EventInjector::tap(centre(*page->guideButton()));
    settle();
    auto guide = std::dynamic_pointer_cast<HandlerWebViewController>(navigation->topViewController());
    ASSERT_NE(nullptr, guide);
    EXPECT_EQ("https://www.zuvi.cn/voip/inapp/voipwizard/ios/voip_guide.html", guide->url_string());
    navigation->popViewController(false);
    settle();

    // The newcomer guide counts as read only from a title that names it.
    struct Case {
        std::optional<std::string> title;
        bool read;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{"", false}, Case{"免费电话使用指南", false},
                          Case{"免费电话新手教程", true}}) {
        // Cleared for each title, so a value left by an earlier one can't pass for this one's
        // result.
        UserDefaultsManager::removeObjectForKey("NEWER_WIZARD_READ");
        EditVoipViewController::noteGuideTitle(c.title);
        EXPECT_EQ(c.read, UserDefaultsManager::boolValueForKey("NEWER_WIZARD_READ")) << c.title.value_or("nil");
    }

    // Rows 4 and 5 are hidden while free calls are off, so the switch is stored and the page
    // opened anew before they are tapped.
    UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    navigation->popViewController(false);
    settle();
    open();
    // Brings the lower rows into reach. With the strip hidden, row 5's centre is at 317.59 + 288 +
    // 36 = 641.59 in the content, and the scroll puts it at about 342.
    page->frontView()->setContentOffset({0, 300});
    platform::EventInjector::tap(centre(*page->cellViewWithTag(5)));
    EXPECT_EQ("VoipInvitationCodeView", page->view()->subviews().back()->className());
    // Taken away directly, without its closing slide, so the next tap reaches row 4.
    page->view()->subviews().back()->removeFromSuperview();
    platform::EventInjector::tap(centre(*page->cellViewWithTag(4)));
    settle();
    auto earn = std::dynamic_pointer_cast<HandlerWebViewController>(navigation->topViewController());
    ASSERT_NE(nullptr, earn);
    EXPECT_EQ("https://cdn.zuvi.cn/voip/inapp/v_timeline/index.html", earn->url_string());
}

}  // namespace
