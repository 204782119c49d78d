// The new-feature badges, the cover guide, the put-to-bottom reminder and the two small
// guide views.
#include "app/foundation/BuildInfo.h"
#include "GuideFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/ui/CommonCoverGuide.h"
#include "app/presentation/ui/HighlightTip.h"
#include "app/presentation/ui/NewerWizard.h"
#include "app/presentation/ui/YellowPageGuideView.h"
#include "app/presentation/ui/ZuviPutToBottomReminderView.h"
#include "app/uikit/controls/ZVItemButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::EventInjector;
using platform::Point;
using platform::Rect;
using platform::Value;

namespace {

class GuideViewsTest : public GuideTest {};

// The rule under test is equality with the expected value: a tip is hidden just when the stored
// value equals it, so a missing key and a different value both show it.
TEST_F(GuideViewsTest, SettingTipShowsUntilTheStoredValueEqualsTheExpectedOne) {
    struct Case {
        const char* what;
        const char* key;  // a yes/no tip key, or a text key for the text case
        Value stored;     // null: missing
        Value expected;
        bool shows;
    };
    // A stored number 1 counts as equal to an expected true, so the second case hides the tip
    // although the two values were written differently.
    const Case cases[] = {
        {"missing key", "FLOW_STREAM_HEADER_BUTTON", Value(), Value(true), true},
        {"equal number", "FLOW_STREAM_HEADER_BUTTON", Value(1), Value(true), false},
        {"equal string", "KEY_ACTIVATED_PRODUCT_VERSION", Value(BuildInfo::kBuildNumber),
         Value(BuildInfo::kBuildNumber), false},
        {"other value", "FLOW_STREAM_HEADER_BUTTON", Value(false), Value(true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The key is cleared first, so a case whose stored value is null really runs with the key
        // missing.
        UserDefaultsManager::removeObjectForKey(c.key);
        if (!c.stored.isNull()) UserDefaultsManager::setObjectForKey(c.stored, c.key);
        auto host = std::make_shared<platform::View>(Rect(0, 0, 320, 44));
        auto tip = std::make_shared<UserSettingHighlightTip>(c.key, c.expected);
        tip->attachToViewAtPosition(*host, {260, 0});
        tip->attachToViewAtPosition(*host, {260, 0});  // a second attach adds nothing
        EXPECT_EQ(c.shows ? 1u : 0u, host->subviews().size());
        if (c.shows) EXPECT_EQ((Point{260, 0}), host->subviews()[0]->frame().origin);
    }
}

TEST_F(GuideViewsTest, AButtonTipGoesOnTapAndRemembersOnlyWhenAskedTo) {
    auto picture = platform::Image::blank(16, 16, 2);
    // Each pass clears the key before it starts, so the badge shows whatever an earlier pass or
    // test has stored.
    for (const bool removeWhenClick : {true, false}) {
        SCOPED_TRACE(removeWhenClick);
        UserDefaultsManager::removeObjectForKey("VOIP_STREAM_HEADER_BUTTON");
        auto button = std::make_shared<platform::Button>(Rect(100, 100, 60, 40));
        window_->addSubview(button);
        auto tip = std::make_shared<UserSettingHighlightTip>("VOIP_STREAM_HEADER_BUTTON", Value(true));
        tip->attachToButtonAtPositionRemoveWhenClickImage(*button, {50, 0}, removeWhenClick, picture);
        ASSERT_NE(nullptr, tip->tipsView());
        // The picture is 16 by 16 pixels at scale 2, so the badge measures 8 by 8 points.
        EXPECT_EQ(Rect(50, 0, 8, 8), tip->tipsView()->frame());
        // The button covers 100 to 160 across and 100 to 140 down, the badge 150 to 158 and 100 to
        // 108. The tap hits the button beside the badge, which is enough to remove it.
        EventInjector::tap({120, 120});
        EXPECT_EQ(removeWhenClick ? nullptr : button, tip->tipsView()->superview());
        // When the tip was told to stay, nothing is stored, so the comparison on the right is
        // false and matches removeWhenClick.
        EXPECT_EQ(removeWhenClick, UserDefaultsManager::objectForKey("VOIP_STREAM_HEADER_BUTTON") == Value(true));
        // The next page load finds the value and shows no badge.
        auto again = std::make_shared<UserSettingHighlightTip>("VOIP_STREAM_HEADER_BUTTON", Value(true));
        again->attachToButtonAtPosition(*button, {50, 0});
        EXPECT_EQ(removeWhenClick, again->tipsView() == nullptr);
        // The button leaves the window, so that the tap of the next pass reaches the new button at
        // the same place.
        button->removeFromSuperview();
    }
}

TEST_F(GuideViewsTest, ADetachedButtonTipNeitherShowsNorTakesTheButtonsTaps) {
    UserDefaultsManager::removeObjectForKey("VOIP_STREAM_HEADER_BUTTON");
    auto button = std::make_shared<platform::Button>(Rect(100, 100, 60, 40));
    window_->addSubview(button);
    int removals = 0;
    // The condition is constantly true, so the old tip would show at each attach; its removals are
    // counted to prove that the later tap does not reach it.
    auto old = std::make_shared<HighlightTip>([] { return true; }, [&] { ++removals; });
    old->attachToButtonAtPosition(*button, {50, 0});
    old->detach();
    EXPECT_EQ(nullptr, old->tipsView()->superview());
    // Detaching takes back the tap action as well as the badge. An action left behind would run
    // the old tip's removal when the button is next tapped.
    EXPECT_EQ(0u, button->actionCount());
    // Its replacement takes over the button alone.
    auto replacement = std::make_shared<UserSettingHighlightTip>("VOIP_STREAM_HEADER_BUTTON", Value(true));
    replacement->attachToButtonAtPosition(*button, {50, 0});
    EventInjector::tap({120, 120});
    // Detaching does not count as a removal, and the tap ran the replacement's alone, which stored
    // its value.
    EXPECT_EQ(0, removals);
    EXPECT_EQ(nullptr, replacement->tipsView()->superview());
    EXPECT_EQ(Value(true), UserDefaultsManager::objectForKey("VOIP_STREAM_HEADER_BUTTON"));
    button->removeFromSuperview();
}

TEST_F(GuideViewsTest, GeneralTipRunsItsRemovalOnlyOnceShown) {
    int removals = 0;
    bool show = false;
    auto tip = std::make_shared<HighlightTip>([&] { return show; }, [&] { ++removals; });
    auto host = std::make_shared<platform::View>(Rect(0, 0, 100, 100));
    tip->attachToViewAtPosition(*host, {0, 0});
    // No badge has been shown yet, so removeTip does nothing and the removal callback stays
    // silent.
    tip->removeTip();
    EXPECT_EQ(0, removals);
    show = true;
    tip->attachToViewAtPosition(*host, {0, 0});
    tip->detach();  // the tip keeps its badge
    ASSERT_NE(nullptr, tip->tipsView());
    // A badge that was shown and then detached can still be removed, and the callback runs at each
    // call, twice here. A callback must therefore bear being run again.
    tip->removeTip();
    tip->removeTip();
    EXPECT_EQ(2, removals);
    // A missing condition counts as no: the tip makes no badge, and a missing removal callback
    // does no harm.
    auto never = std::make_shared<HighlightTip>(nullptr, nullptr);
    never->attachToViewAtPosition(*host, {0, 0});
    EXPECT_EQ(nullptr, never->tipsView());
}

TEST_F(GuideViewsTest, CoverGuideBubblePointsAtTheSpotAndAnyTouchRemovesIt) {
    auto guide = CommonCoverGuide::initWithBardisplayAndGuidePoint("用的不爽，试试回拨吧", {300, 400});
    EXPECT_EQ(Rect(0, 0, 320, 568), guide->frame());
    const double tw = guide->textSize().width, th = guide->textSize().height;
    // The bubble reaches right of its tail by the same share of the text width as the screen has
    // right of the point: 320 - 300 = 20, so 20/320 of tw.
    const double r = 20.0 / 320 * tw;
    EXPECT_DOUBLE_EQ(r, guide->rightWidth());
    // The outline runs from the point to the tail's corner 12 right and 10 up, along the bottom to
    // the right edge, up, across and back. The box is the text plus 10 on each side, hence tw + 20
    // and th + 20.
    const std::vector<Point> expected{{300, 400},
                                      {312, 390},
                                      {312 + r, 390},
                                      {312 + r, 390 - (th + 20)},
                                      {312 + r - (tw + 20), 390 - (th + 20)},
                                      {312 + r - (tw + 20), 390},
                                      {300, 390}};
    EXPECT_EQ(expected, guide->bubblePolygon());
    // The text starts 10 inside the box: its left is 312 + r - (tw + 20) + 10 and its top 390 -
    // (th + 20) + 10, which give the two values here.
    EXPECT_EQ(Rect(312 + r - tw - 10, 400 - th - 20, tw, th), guide->textRect());
    // The font size is 17 scaled from a width of 360 to the screen's 320, about 15.1.
    EXPECT_DOUBLE_EQ(17 * 320 / 360.0, CommonCoverGuide::bubbleFont().pointSize());
    // Near the left edge most of the bubble lies right of the point.
    auto left = CommonCoverGuide::initWithBardisplayAndGuidePoint("用的不爽，试试回拨吧", {20, 400});
    // At x = 20 the share is 300/320, or 0.9375 of the text width, just above the 0.9 tested.
    EXPECT_GT(left->rightWidth(), left->textSize().width * 0.9);

    window_->addSubview(guide);
    // The tap goes inside the bubble on purpose, to show that the bubble does not keep the touch
    // from the cover.
    EventInjector::tap({guide->textRect().center().x, guide->textRect().center().y});  // inside the bubble
    EXPECT_EQ(nullptr, guide->superview());
}

TEST_F(GuideViewsTest, ReminderDialogSitsAboveTheCentreAndOnlyOkRemovesIt) {
    auto reminder = ZuviPutToBottomReminderView::view();
    window_->addSubview(reminder);
    EXPECT_EQ(Rect(0, 0, 320, 568), reminder->frame());
    // With a width of 280 the margins are 20 each. Centred, a height of 310 would start at 129;
    // the dialog sits 20 higher, at 109.
    EXPECT_EQ(Rect(20, 109, 280, 310), reminder->dialog()->frame());
    // This point lies on the cover but left of the dialog, which starts at x = 20, and it must not
    // close the reminder.
    EventInjector::tap({10, 10});
    EXPECT_NE(nullptr, reminder->superview());
    // The frame is relative to the dialog: 265 + 45 = 310 puts the button on the dialog's bottom
    // edge. The tap below adds the dialog's top of 109 and half the button's height.
    EXPECT_EQ(Rect(0, 265, 280, 45), reminder->okButton()->frame());
    EventInjector::tap({160, 109 + 265 + 22});
    EXPECT_EQ(nullptr, reminder->superview());
}

TEST_F(GuideViewsTest, SmallGuideViewsTellWhoListens) {
    int removed = 0;
    // The callback captures the local counter by reference, so the observer has to be removed
    // before this test returns.
    platform::NotificationCenter::defaultCenter().addObserver(this, N_YELLOWPAGE_DUIDEVIEW_REMOVED_FROM_SUPERVIEW,
                                                              nullptr,
                                                              [&](const platform::Notification&) { ++removed; });
    auto guide = YellowPageGuideView::initWithFrame({0, 65, 320, 200});
    window_->addSubview(guide);
    EventInjector::tap({160, 100});
    EXPECT_EQ(nullptr, guide->superview());
    EXPECT_EQ(1, removed);
    platform::NotificationCenter::defaultCenter().removeObserver(this);

    struct Listener : NewerWizardDelegate {
        int clicks = 0;
        void onNewerWizardClicked() override { ++clicks; }
    };
    auto listener = std::make_shared<Listener>();
    auto tag = NewerWizard::initWithFrame({10, 300, 50, 30});
    tag->setDelegate(listener);
    window_->addSubview(tag);
    // The border keeps its own size of 36 by 22 although the tag's frame is 50 by 30. The tap at
    // (20, 310) is (10, 10) inside the tag and so falls on the border.
    EXPECT_EQ(Rect(0, 0, 36, 22), tag->border()->frame());
    EXPECT_EQ("必读", tag->label()->text());
    EventInjector::tap({20, 310});
    EXPECT_EQ(1, listener->clicks);
    EXPECT_TRUE(tag->selfSkinChange("any"));
}

}  // namespace
