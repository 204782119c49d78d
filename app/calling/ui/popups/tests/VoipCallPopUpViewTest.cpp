// The free-call chooser: its board by number type, the count-down, the questions before a
// free call and the answers that end it.
#include "PopupsFixture.h"

#include "app/calling/CommercialFrame.h"
#include "app/calling/ui/popups/CallCommercialCell.h"
#include "app/calling/ui/popups/VoipCallPopUpView.h"
#include "app/calling/ui/popups/VoipLandlineAddZoneView.h"
#include "app/calling/ui/popups/VoipSystemInpuField.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"

namespace {

// Puts a chooser on the fixture's host view and records in told.said, one string per answer, what
// its delegate hears. That list keeps growing across choosers, so a test that opens several clears
// it before each new scenario. Time moves only through advance() and settle(), which lets the
// tests stop between two ticks of the count-down.
class VoipCallPopUpViewTest : public PopupsTest {
protected:
    std::shared_ptr<VoipCallPopUpView> chooser(int type, const std::string& number = "13800138000") {
        auto view = std::make_shared<VoipCallPopUpView>(platform::Screen::mainScreen().bounds(), record(number), type);
        // Set before show(), so that no answer can come before there is a delegate to record it.
        view->setDelegate(&told);
        view->show();
        host()->addSubview(view);
        advance(0.2);  // slid in
        return view;
    }
    // The entry goes into the shared manager, not into a view, so this has to run before the
    // chooser is built, and the entry stays for later choosers until resetForTesting().
    static void withAd() {
        auto entry = std::make_shared<CallCommercialManager::Entry>();
        entry->set_brand("品牌");
        entry->set_title("标题");
        CallCommercialManager::instance().setCommercialForTesting(entry);
    }
};

}  // namespace

TEST_F(VoipCallPopUpViewTest, BoardByTypeOn568Points) {
    // The layout is drawn for 640 points and scaled down: 284 * s gives a board of 252.05 points.
    // An advertisement or the free-call row each count for 70 * s = 62.125, so type 6 alone is
    // 189.925 high, and with an advertisement it is back at 252.05.
    const double s = 0.8875;  // 568 / 640
    struct Case {
        int type;
        bool ad;
        bool freeButton, freeEnabled;
        // Null where the free call is enabled or has no button; an enabled button is then expected
        // to carry the fixed title instead of a localized one.
        const char* disabledKey;
        double boardHeight;
        bool countDown;
    } cases[] = {
        {0, false, true, true, nullptr, 284 * s, false},
        {1, false, true, true, nullptr, 284 * s, true},
        {2, false, true, false, "voip_freeCallDisable_XINJIANGXIZANG", 284 * s, true},
        {3, false, true, false, "voip_freeCallDisable_oversea", 284 * s, true},
        {4, false, true, true, nullptr, 284 * s, false},
        {5, false, true, false, "voip_freeCallDisable_service", 284 * s, true},
        {6, false, false, false, nullptr, 284 * s - 70 * s, true},
        {0, true, true, true, nullptr, 284 * s + 70 * s, false},
        {6, true, false, false, nullptr, 284 * s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.ad ? " with ad" : ""));
        // The manager outlives each row, so without this an advertisement set for one row would
        // show up in the following ones.
        CallCommercialManager::resetForTesting();
        if (c.ad) withAd();
        auto view = chooser(c.type);
        ASSERT_NE(nullptr, view->board());
        EXPECT_NEAR(c.boardHeight, view->board()->frame().size.height, 1e-6);
        // Slid in: the board's bottom meets the screen's.
        EXPECT_NEAR(568, view->board()->frame().origin.y + view->board()->frame().size.height, 1e-6);
        EXPECT_EQ(c.ad, view->commercialCell() != nullptr);
        // An assertion, not an expectation: the lines below use the button, which type 6 does not
        // have.
        ASSERT_EQ(c.freeButton, view->freeCallButton() != nullptr);
        if (c.freeButton) {
            EXPECT_EQ(c.freeEnabled, view->freeCallButton()->isEnabled());
            EXPECT_EQ(c.freeEnabled, view->freeCallEnabled());
            // The title is read for the state the button is in, since a disabled button keeps its
            // reason under Disabled and an enabled one its text under Normal.
            EXPECT_EQ(
                c.disabledKey ? platform::L(c.disabledKey) : "免费电话",
                view->freeCallButton()
                    ->titleForState(c.freeEnabled ? platform::ControlState::Normal : platform::ControlState::Disabled)
                    .value_or(""));
        }
        // Three ticks are still left after the 0.2 s of sliding in; a type without count-down
        // reports 0.
        EXPECT_EQ(c.countDown ? 3 : 0, view->ticksLeft());
        // Answers this chooser, so that none is left waiting on the host when the next row opens
        // its own.
        view->onClickNormalCallButton();
    }
}

TEST_F(VoipCallPopUpViewTest, CountDownPlacesTheNormalCallOnceUnlessAnswered) {
    auto view = chooser(VoipCallPopUpView::kService);
    // Two of the three ticks pass, which leaves 1 and no call yet. The third tick, one second
    // later, places the call and takes the chooser away.
    advance(2);
    EXPECT_EQ(1, view->ticksLeft());
    EXPECT_TRUE(told.said.empty());
    advance(1);
    EXPECT_EQ(std::vector<std::string>{"normal"}, told.said);
    EXPECT_EQ(nullptr, view->superview());
    // Long enough for another full count-down, so a timer that was still running would add a
    // second entry.
    advance(5);
    EXPECT_EQ(1u, told.said.size());

    // Answered first: no call by itself afterwards.
    for (auto answer : {&VoipCallPopUpView::onClickInviteButton, &VoipCallPopUpView::removeShareView}) {
        told.said.clear();
        auto other = chooser(VoipCallPopUpView::kAbroad);
        // One tick has passed and two remain, so the answer falls in the middle of a running
        // count-down.
        advance(1);
        ((*other).*answer)();
        advance(5);
        // Exactly one entry after five more seconds: the answer itself was reported and the
        // remaining ticks added nothing.
        ASSERT_EQ(1u, told.said.size());
        EXPECT_NE("normal", told.said[0]);
    }

    // Types 0 and 4 never call by themselves.
    told.said.clear();
    auto free = chooser(VoipCallPopUpView::kFree);
    // More than three times the length of a count-down, so silence here means that none was
    // started.
    advance(10);
    EXPECT_TRUE(told.said.empty());
    EXPECT_EQ(platform::L("voip_normal_call"),
              free->normalCallButton()->titleForState(platform::ControlState::Normal).value_or(""));
}

TEST_F(VoipCallPopUpViewTest, SeventeenAlertOncePerInstallation) {
    auto first = chooser(VoipCallPopUpView::kSeventeen, "17012345678");
    // Asks for the free call the way the button does, passing through the questions first. The
    // alert appears in settle(), not necessarily within this call.
    first->judgeOnClickFreeCallButton();
    settle();
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("voip_call_17_number_alert"), alert()->title());
    EXPECT_EQ(nullptr, first->superview());  // gone as soon as the alert is up
    // Although the chooser has left the screen, the delegate hears nothing until the alert is
    // answered.
    EXPECT_TRUE(told.said.empty());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("继续"));
    settle();
    EXPECT_EQ(std::vector<std::string>{"free 17012345678"}, told.said);

    told.said.clear();
    // A different number of the same type: the alert is remembered as shown for the installation,
    // not for each number.
    auto second = chooser(VoipCallPopUpView::kSeventeen, "17012345679");
    second->judgeOnClickFreeCallButton();
    settle();
    EXPECT_EQ(nullptr, alert());
    EXPECT_EQ(std::vector<std::string>{"free 17012345679"}, told.said);
}

TEST_F(VoipCallPopUpViewTest, PoorNetworkWithoutCallBackAsksFirst) {
    // Stays in force for the whole test, so the last part, too, runs on the poor network and
    // differs by the call-back setting.
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork2G));
    auto view = chooser(VoipCallPopUpView::kSeventeen, "17012345678");
    view->judgeOnClickFreeCallButton();
    settle();
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("voip_bad_network_use_wifi"), alert()->title());
    // Cancel: no call, and the delegate hears of it once.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    settle();
    EXPECT_EQ(std::vector<std::string>{"cancel"}, told.said);

    // Continue: the free call, without the 17-number alert.
    told.said.clear();
    // The same type that would raise the 17-number alert, which shows that the network question
    // takes its place instead of coming before it.
    view = chooser(VoipCallPopUpView::kSeventeen, "17012345678");
    view->judgeOnClickFreeCallButton();
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("继续拨打"));
    settle();
    EXPECT_EQ(std::vector<std::string>{"free 17012345678"}, told.said);
    // The skipped alert must not count as shown, or the user would never see it on a later call
    // over a good network.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("VOIP_17_NUMBER_ALERT"));

    // With call-back to take over, no question.
    told.said.clear();
    // Set while the network is still 2G: the free call now goes out at once, because call-back can
    // take over.
    UserDefaultsManager::setBoolValueForKey(true, "VOIP_BACK_CALL_ENABLE");
    view = chooser(VoipCallPopUpView::kFree);
    view->judgeOnClickFreeCallButton();
    settle();
    EXPECT_EQ(std::vector<std::string>{"free 13800138000"}, told.said);
}

TEST_F(VoipCallPopUpViewTest, RefusedMicrophoneKeepsTheChooserAndStopsTheCountDown) {
    platform::MicrophonePermission::setState(platform::MicrophonePermissionState::Denied);
    // The two versions lead to different settings pages, so the alert's message has to name a
    // different path for each: the app's own page on 8.4, the privacy page on 7.1.
    for (const char* version : {"8.4", "7.1"}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        told.said.clear();
        auto view = chooser(VoipCallPopUpView::kSeventeen, "17012345678");
        // Lets the count-down run for one tick, so that the refusal has something to stop.
        advance(1);
        view->judgeOnClickFreeCallButton();
        settle();
        ASSERT_NE(nullptr, alert());
        EXPECT_EQ("麦克风被禁用", alert()->title());
        EXPECT_NE(std::string::npos,
                  alert()->message().find(std::string(version) == "8.4" ? "设置-Zuvi电话" : "设置-隐私-麦克风"));
        EXPECT_NE(nullptr, view->superview());
        // Two ticks were left, so five seconds would have placed the normal call if the timer had
        // survived the alert.
        advance(5);  // the count-down no longer runs
        EXPECT_TRUE(told.said.empty());
        closeAlerts();
        // The chooser is still usable by hand: only the automatic call is gone, not the button.
        view->onClickNormalCallButton();
        EXPECT_EQ(std::vector<std::string>{"normal"}, told.said);
    }
}

TEST_F(VoipCallPopUpViewTest, BeforeSystemSevenTheMicrophoneIsNotAsked) {
    platform::MicrophonePermission::setState(platform::MicrophonePermissionState::Denied);
    // The permission is refused just as in the test above, yet on this version the refusal is not
    // looked at and the free call goes out directly.
    platform::Device::setSystemVersion("6.1");
    auto view = chooser(VoipCallPopUpView::kFree);
    view->judgeOnClickFreeCallButton();
    settle();
    EXPECT_EQ(nullptr, alert());
    EXPECT_EQ(std::vector<std::string>{"free 13800138000"}, told.said);
}

TEST_F(VoipCallPopUpViewTest, LandlineAskedForItsAreaCode) {
    // Eight digits with no area code, which cannot be dialled as a free call until the code is
    // known.
    auto view = chooser(VoipCallPopUpView::kLandline, "12345678");
    view->judgeOnClickFreeCallButton();
    settle();
    auto zone = view->zoneView();
    ASSERT_NE(nullptr, zone);
    // The chooser is hidden, not finished, while the zone view asks; its answer is still to come.
    EXPECT_TRUE(view->isHidden());
    EXPECT_NE(nullptr, zone->superview());
    zone->numberField()->setText("010");
    // The text was set from code, so the change handler is called by hand before the confirm
    // button is used.
    zone->fieldChange();
    zone->sureButtonAction();
    settle();
    // The code is put in front of the number: "010" and "12345678" give "01012345678".
    EXPECT_EQ(std::vector<std::string>{"free 01012345678"}, told.said);
    EXPECT_EQ(nullptr, zone->superview());

    // Cancel ends both pop-ups; the delegate hears it once.
    told.said.clear();
    view = chooser(VoipCallPopUpView::kLandline, "1234567");
    view->judgeOnClickFreeCallButton();
    settle();
    zone = view->zoneView();
    ASSERT_NE(nullptr, zone);
    // Cancelling in the zone view must also end the hidden chooser, otherwise it would stay on the
    // host unseen.
    zone->cancelButtonAction();
    settle();
    EXPECT_EQ(nullptr, zone->superview());
    EXPECT_EQ(nullptr, view->superview());
    EXPECT_EQ(std::vector<std::string>{"cancel"}, told.said);
}

TEST_F(VoipCallPopUpViewTest, TapsOnTheDimmedArea) {
    auto view = chooser(VoipCallPopUpView::kFree);
    // A drag that ends above the board leaves the chooser.
    const int finger = platform::EventInjector::touchDown({100, 100});
    platform::EventInjector::touchMove(finger, {100, 160});
    platform::EventInjector::touchUp(finger);
    settle();
    EXPECT_NE(nullptr, view->superview());
    // A plain tap slides it out; the delegate hears cancel only when the slide has finished.
    platform::EventInjector::tap({100, 100});
    // Checks in the middle of the slide-out, then again 0.3 s after the tap, when it must be over.
    advance(0.1);
    EXPECT_TRUE(told.said.empty());
    advance(0.2);
    EXPECT_EQ(std::vector<std::string>{"cancel"}, told.said);
    EXPECT_EQ(nullptr, view->superview());
}

TEST_F(VoipCallPopUpViewTest, AdvertisementTapEndsTheChooserWithoutCall) {
    withAd();
    auto view = chooser(VoipCallPopUpView::kAbroad);
    ASSERT_NE(nullptr, view->commercialCell());
    // A null target view converts to window coordinates, which the injected tap needs; the point
    // lies 40 and 10 points inside the cell's corner.
    const auto cell = view->commercialCell()->convertRectToView(view->commercialCell()->bounds(), nullptr);
    platform::EventInjector::tap({cell.origin.x + 40, cell.origin.y + 10});
    // This type counts down, so five seconds would also bring out a normal call if the tap had not
    // stopped the timer.
    advance(5);
    EXPECT_EQ(nullptr, view->superview());
    EXPECT_EQ(std::vector<std::string>{"cancel"}, told.said);
}
