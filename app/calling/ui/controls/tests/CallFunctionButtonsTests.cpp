/*
 * Drives the in-call button panel through injected touches and a moved clock, and checks where its
 * buttons sit, which of them show and what its delegate hears. A test places a panel on the host
 * view, sets a call type, taps at window coordinates, advances time and then reads the recorder's
 * list of heard calls. Call types are applied in sequence to one panel, because the buttons left
 * showing depend on the types before. The call-back and bubble tests also read and write stored
 * user defaults, so these must be set before the step that depends on them.
 */
#include "ControlsFixture.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/calling/ui/controls/VoipSimpleButton.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/ui/CommonCoverGuide.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"

namespace {

using platform::EventInjector;
using platform::Rect;

class CallFunctionButtonsTest : public CallingControlsTest {
protected:
    // The base set-up runs first because makeHost reads the window's bounds and adds the host to
    // it.
    void SetUp() override {
        CallingControlsTest::SetUp();
        makeHost();
    }
    // Replaces the host with one as large as the current window. A test that changes the screen
    // must call this again after makeWindow, or panels would still be laid out in the host of the
    // earlier size.
    void makeHost() {
        host = std::make_shared<platform::View>(window->bounds());
        window->addSubview(host);
    }
    // A panel placed as the calling screen places it.
    std::shared_ptr<CallFunctionButtons> makePanel() {
        auto panel = CallFunctionButtons::initWithHostViewAndDelegate(host, recorder);
        const auto size = panel->size();
        const double h = host->bounds().size.height;
        // Puts the panel against the left edge with 20 points free below it. On a 320x568 host a
        // panel 177.778 high starts at y = 568 - 177.778 - 20 = 370.222.
        panel->setFrame({0, h - size.height - 20, size.width, size.height});
        return panel;
    }
    // Looks at the view itself: it must exist, not be hidden and have a parent. Alpha and hidden
    // ancestors are not considered, so the call-back button dimmed to 0.3 still counts as showing.
    static bool showing(const std::shared_ptr<platform::View>& v) {
        return v && !v->isHidden() && v->superview() != nullptr;
    }
    // The buttons that show, in a fixed order.
    static std::string shown(const CallFunctionButtons& p) {
        // The order comes from the add calls below, not from the subview order, so the expected
        // strings stay stable when buttons are added to the panel in another sequence. A button
        // that was never created is null and is skipped.
        std::string out;
        auto add = [&out](const std::shared_ptr<platform::View>& v, const char* name) {
            if (!showing(v)) return;
            if (!out.empty()) out += " ";
            out += name;
        };
        add(p.backCallButton(), "backcall");
        add(p.muteButton(), "mute");
        add(p.speakerButton(), "speaker");
        add(p.shareButton(), "share");
        add(p.hideButton(), "hide");
        add(p.keyboardButton(), "keypad");
        add(p.hangupButton(), "hangup");
        add(p.acceptButton(), "accept");
        add(p.closeButton(), "close");
        return out;
    }
    // Taps the centre of the ring: the ring fills a square as wide as the frame, so half the width
    // serves for both x and y. The 0.2 s wait outlasts the 0.1 s release delay of a momentary
    // button, so its report has arrived when this returns.
    void tapRound(const std::shared_ptr<VoipSimpleButton>& button) {
        // On the ring, above the caption.
        const auto p =
            button->convertPointToView({button->bounds().size.width / 2, button->bounds().size.width / 2}, nullptr);
        EventInjector::tap(p);
        advance(0.2);
    }
    std::shared_ptr<platform::View> host;
};

// The expected numbers are multiples of screen width / 360. For 320x568 the button side is 65 *
// 320 / 360 = 57.778 and the row height 95 * 320 / 360 = 84.444. The 480-point screen uses smaller
// multiples, 60 and 80, giving 53.333 and 71.111.
TEST_F(CallFunctionButtonsTest, GeometryFollowsTheScreen) {
    struct Case {
        double w, h;
        // s is the button side, r the height of a place in a row and height that of the whole
        // panel. The names ending in 3 are the x positions of the three-button places, left2 and
        // right2 those of the two-button places, and row2 is the y of the lower row.
        double s, r, height, left3, middle3, right3, row2, left2, right2;
    };
    for (const Case& c :
         {Case{320, 568, 57.778, 84.444, 177.778, 55.556, 131.111, 206.667, 93.333, 57.778, 204.444},
          Case{320, 480, 53.333, 71.111, 151.111, 62.222, 133.333, 204.444, 80.000, 62.222, 204.444},
          Case{375, 667, 67.708, 98.958, 208.333, 65.104, 153.646, 242.188, 109.375, 67.708, 239.583}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The order matters: the window is made for the screen just set, the host takes the
        // window's bounds, and makePanel reads the host's height.
        platform::Device::setScreen({c.w, c.h, 2});
        makeWindow();
        makeHost();
        auto panel = makePanel();
        // The table is rounded to three decimals, so exact comparison would fail on values such as
        // 57.7777...
        constexpr double e = 1e-3;
        EXPECT_NEAR(c.w, panel->size().width, e);
        EXPECT_NEAR(c.height, panel->size().height, e);
        EXPECT_NEAR(c.r, panel->firstLineView()->frame().size.height, e);
        for (auto [place, x] : {std::pair{panel->threeButtonLeftFrame(), c.left3},
                                {panel->threeButtonMiddleFrame(), c.middle3},
                                {panel->threeButtonRightFrame(), c.right3}}) {
            EXPECT_NEAR(x, place.origin.x, e);
            EXPECT_NEAR(0, place.origin.y, e);
            EXPECT_NEAR(c.s, place.size.width, e);
            EXPECT_NEAR(c.r, place.size.height, e);
        }
        EXPECT_NEAR(c.left2, panel->twoButtonLeftFrame().origin.x, e);
        EXPECT_NEAR(c.right2, panel->twoButtonRightFrame().origin.x, e);
        // The lower row starts 10 units of width / 360 under the upper one: 84.444 + 8.889 =
        // 93.333 on the 320x568 screen.
        EXPECT_NEAR(c.row2, panel->twoButtonLeftFrame().origin.y, e);
        const Rect keypad = panel->keyboardButton()->frame(), hangup = panel->hangupButton()->frame();
        EXPECT_NEAR(c.left3, keypad.origin.x, e);
        EXPECT_NEAR(c.row2, keypad.origin.y, e);
        // The keypad button is a square of side s, not a place of height r like those for the
        // round buttons with a caption.
        EXPECT_NEAR(c.s, keypad.size.height, e);
        EXPECT_NEAR(c.middle3, hangup.origin.x, e);
        // A radius of half the side makes the square hangup button a circle.
        EXPECT_NEAR(c.s / 2, panel->hangupButton()->cornerRadius(), e);
        EXPECT_EQ(hangup, panel->hangupButtonFrame());
    }
}

// The steps of a case act on one panel, so the table records how the set depends on history. Type
// 1 shows keypad and hangup on a fresh panel, but not after type 2 has taken them away, and after
// type 3 it keeps the accept button. An unknown type clears the upper row and leaves the lower
// one.
TEST_F(CallFunctionButtonsTest, ButtonSetsByType) {
    struct Step {
        int32_t type;
        const char* shown;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"fresh", {{0, "keypad hangup"}}},
        {"free call", {{1, "backcall mute speaker keypad hangup"}, {1, "backcall mute speaker keypad hangup"}}},
        {"free call turned call-back", {{1, "backcall mute speaker keypad hangup"}, {2, "share hide"}}},
        {"call-back then free call", {{2, "share hide"}, {1, "backcall mute speaker"}}},
        {"incoming", {{3, "hangup accept"}, {1, "backcall mute speaker hangup accept"}}},
        {"unknown type", {{1, "backcall mute speaker keypad hangup"}, {7, "keypad hangup"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = makePanel();
        for (const auto& step : c.steps) {
            panel->setType(step.type);
            EXPECT_EQ(step.type, panel->currentType());
            EXPECT_EQ(step.shown, shown(*panel)) << "type " << step.type;
        }
        // Takes the panel off the host so that the next case starts without it.
        panel->removeFromSuperview();
    }
}

// Comparing the pointer shows that the button was not rebuilt. The subview count also catches a
// second set of buttons added to the row behind an unchanged getter.
TEST_F(CallFunctionButtonsTest, TheSameTypeTwiceKeepsItsButtons) {
    auto panel = makePanel();
    panel->setType(1);
    auto mute = panel->muteButton();
    const size_t rowButtons = panel->firstLineView()->subviews().size();
    panel->setType(1);
    EXPECT_EQ(mute, panel->muteButton());
    EXPECT_EQ(rowButtons, panel->firstLineView()->subviews().size());
}

// The first half sets nothing and relies on the call-back setting being off at the start. The
// setting is then turned on before a second panel is made, and the single entry heard at the end
// shows that only the later tap was reported.
TEST_F(CallFunctionButtonsTest, CallBackIsDimmedAndDeafWhileCallBacksAreOff) {
    auto panel = makePanel();
    panel->setType(1);
    EXPECT_DOUBLE_EQ(0.3, panel->backCallButton()->alpha());
    tapRound(panel->backCallButton());
    EXPECT_TRUE(recorder->heard.empty());

    UserDefaultsManager::setBoolValueForKey(true, "VOIP_BACK_CALL_ENABLE");
    auto enabled = makePanel();
    enabled->setType(1);
    EXPECT_DOUBLE_EQ(1, enabled->backCallButton()->alpha());
    tapRound(enabled->backCallButton());
    EXPECT_EQ(std::vector<std::string>{"backcall"}, recorder->heard);
}

// Accepting leaves one button, so hangup moves from the left of the two places to its usual middle
// place. On a 320x568 screen its centre goes from 57.778 + 28.889 = 86.667 to 160.
TEST_F(CallFunctionButtonsTest, TypeThreePlacesHangupLeftAndAcceptSlidesItHome) {
    auto panel = makePanel();
    panel->setType(3);
    EXPECT_DOUBLE_EQ(panel->twoButtonLeftFrame().origin.x, panel->hangupButton()->frame().origin.x);
    EXPECT_DOUBLE_EQ(panel->twoButtonRightFrame().origin.x, panel->acceptButton()->frame().origin.x);
    EXPECT_EQ(panel->acceptButton()->frame().size.width, panel->acceptButton()->frame().size.height);

    tapView(*panel->acceptButton());
    EXPECT_EQ(std::vector<std::string>{"accept"}, recorder->heard);
    EXPECT_EQ(nullptr, panel->acceptButton()->superview());
    EXPECT_NE(nullptr, panel->acceptButton());  // kept
    // The frame holds the final position as soon as the slide starts. The movement can be seen
    // only in the presentation centre, which is why the checks below read that.
    EXPECT_EQ(panel->hangupButtonFrame(), panel->hangupButton()->frame());
    const double half = panel->hangupButtonFrame().size.width / 2;
    const double startX = panel->twoButtonLeftFrame().origin.x + half, homeX = panel->hangupButtonFrame().midX();
    advance(0.25);
    const double midX = panel->hangupButton()->presentationCenter().x;
    EXPECT_GT(midX, startX);
    EXPECT_LT(midX, homeX);
    advance(0.25);
    EXPECT_DOUBLE_EQ(homeX, panel->hangupButton()->presentationCenter().x);
}

// Reports are compared as one ordered list, so a missing, doubled or misplaced report fails the
// test. Call-backs are enabled first, because otherwise the call-back button would not report its
// tap.
TEST_F(CallFunctionButtonsTest, EveryButtonReportsToTheDelegate) {
    UserDefaultsManager::setBoolValueForKey(true, "VOIP_BACK_CALL_ENABLE");
    auto panel = makePanel();
    panel->setType(1);
    tapRound(panel->backCallButton());
    tapRound(panel->muteButton());
    EXPECT_TRUE(panel->muteButton()->isPressed());
    tapRound(panel->muteButton());  // turning it off reports too
    EXPECT_FALSE(panel->muteButton()->isPressed());
    tapRound(panel->speakerButton());
    tapView(*panel->keyboardButton());
    EXPECT_TRUE(panel->keyboardButton()->isSelected());
    tapView(*panel->keyboardButton());
    EXPECT_FALSE(panel->keyboardButton()->isSelected());
    tapView(*panel->hangupButton());
    // The close button does not show in type 1, so a touch could not reach it; its action is sent
    // directly.
    panel->closeButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ((std::vector<std::string>{"backcall", "mute", "mute", "speaker", "key", "key", "hangup", "close"}),
              recorder->heard);

    // Emptied so that the "close" expected next can come only from the hide button, which reports
    // under the same name as the close button.
    recorder->heard.clear();
    panel->setType(2);
    tapRound(panel->hideButton());
    EXPECT_EQ(std::vector<std::string>{"close"}, recorder->heard);
    // Share is tapped last because its sheet covers the whole host, including the panel.
    tapRound(panel->shareButton());
    EXPECT_EQ((std::vector<std::string>{"close", "share"}), recorder->heard);
    std::shared_ptr<VoipShareAllView> sheet;
    for (const auto& v : host->subviews())
        if (auto s = std::dynamic_pointer_cast<VoipShareAllView>(v)) sheet = s;
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ("VoipCall", sheet->fromWhere().value_or(""));
    EXPECT_EQ(host->bounds(), sheet->frame());
}

// Fading out is complete after 0.2 s, while fading in is still under way at 0.4 s and complete at
// 0.5 s. The presentation alpha is read because it follows the animation.
TEST_F(CallFunctionButtonsTest, TheFunctionRowFadesOutAndIn) {
    auto panel = makePanel();
    panel->setType(1);
    panel->hideFirstLineFunctionButtons();
    advance(0.1);
    EXPECT_GT(panel->firstLineView()->presentationAlpha(), 0);
    advance(0.1);
    EXPECT_DOUBLE_EQ(0, panel->firstLineView()->presentationAlpha());
    panel->showFirstLineFunctionButtons();
    advance(0.4);
    EXPECT_LT(panel->firstLineView()->presentationAlpha(), 1);
    advance(0.1);
    EXPECT_DOUBLE_EQ(1, panel->firstLineView()->presentationAlpha());
}

// Showing the bubble raises the stored count by one and clears the flag; a refused bubble leaves
// both as they were. With a count of 3 it shows and stores 4, and with 4 it stays away and the
// flag remains set.
TEST_F(CallFunctionButtonsTest, TheTryCallBackBubbleNeedsTheFlagACountOfAtMostThreeAndTheButton) {
    struct Case {
        const char* name;
        bool flag;
        int count;
        int32_t type;
        bool shows;
    };
    for (const Case c :
         {Case{"due", true, 0, 1, true}, Case{"third time", true, 3, 1, true}, Case{"fourth time", true, 4, 1, false},
          Case{"no flag", false, 0, 1, false}, Case{"call-back button hidden", true, 0, 2, false},
          Case{"no call-back button", true, 0, 0, false}}) {
        SCOPED_TRACE(c.name);
        UserDefaultsManager::setBoolValueForKey(c.flag, "VOIP_SHOULD_GUIDE_BACK_CALL");
        UserDefaultsManager::setIntValueForKey(c.count, "VOIP_CALL_SPIT_BUTTON_PRESS_STATE");
        auto panel = makePanel();
        // Passing through type 1 first gives the panel a call-back button for type 2 to hide,
        // which sets this case apart from the one that never had the button.
        if (c.type == 2) panel->setType(1);
        panel->setType(c.type);
        panel->checkToShowBackCallGuide();
        auto guide = std::dynamic_pointer_cast<CommonCoverGuide>(panel->backCallGuide());
        EXPECT_EQ(c.shows, guide != nullptr);
        EXPECT_EQ(c.shows ? c.count + 1 : c.count,
                  UserDefaultsManager::intValueForKey("VOIP_CALL_SPIT_BUTTON_PRESS_STATE"));
        EXPECT_EQ(c.flag && !c.shows, UserDefaultsManager::boolValueForKey("VOIP_SHOULD_GUIDE_BACK_CALL"));
        if (guide) {
            // Ten points left of the call-back button's top right, in the host.
            const Rect b = panel->backCallButton()->frame();
            // Only the panel's origin is added, so this holds as long as the button's frame counts
            // from the panel's top left corner.
            EXPECT_DOUBLE_EQ(panel->frame().origin.x + b.maxX() - 10, guide->point().x);
            EXPECT_DOUBLE_EQ(panel->frame().origin.y + b.origin.y, guide->point().y);
            EXPECT_EQ(host.get(), guide->superview().get());
            EXPECT_EQ("用的不爽，试试回拨吧", guide->text());
            // The first touch takes it away.
            EventInjector::tap({10, 10});
            EXPECT_EQ(nullptr, guide->superview());
        }
        panel->removeFromSuperview();
    }
}

// Counts 0, 1, 2 and 3 each allow a showing, and the fifth and sixth rounds find 4 and are
// refused. This relies on the stored count starting at zero. The flag is set again in each round
// because a showing clears it.
TEST_F(CallFunctionButtonsTest, AfterFourShowingsTheBubbleStaysAway) {
    int shown = 0;
    for (int call = 0; call < 6; ++call) {
        UserDefaultsManager::setBoolValueForKey(true, "VOIP_SHOULD_GUIDE_BACK_CALL");  // a failed call
        auto panel = makePanel();
        panel->setType(1);
        panel->checkToShowBackCallGuide();
        if (panel->backCallGuide()) ++shown;
        // Also runs in the last two rounds, where there is no bubble, so removal must cope with an
        // empty guide.
        panel->removeBackCallGuideIfThere();
        EXPECT_EQ(nullptr, panel->backCallGuide());
        panel->removeFromSuperview();
    }
    EXPECT_EQ(4, shown);
}

}  // namespace
