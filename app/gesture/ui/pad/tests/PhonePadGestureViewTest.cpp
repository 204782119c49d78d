// The gesture layer and its bar over a keypad of plain keys, driven by injected touches.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/gesture/testing/FakeGestureClient.h"
#include "app/gesture/GestureNotifications.h"
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"
#include "app/gesture/ui/pad/PhonePadGestureView.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/ZVLabelUIButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/gesture/tests/GestureLibraryFixture.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using gesture_test::curl;
using gesture_test::oneStroke;
using gesture_test::zed;
using platform::EventInjector;
using platform::NotificationCenter;

namespace {

// Keeps the recognised names in the order they arrive, so a test can check both which gesture
// matched and that it was reported once.
class RecordingDelegate : public PhonePadGestureDelegate {
public:
    void onWillChangeGestureRecginzer(const std::string& name) override { names.push_back(name); }
    std::vector<std::string> names;
};

// The layer's place on its page, and a key on it.
const platform::Rect kPad{0, 300, 320, 230};
// In the layer's coordinates; the centre is (160, 85).
const platform::Rect kKey{110, 60, 100, 50};

// Puts a layer, a key and a bar into a real window with a navigation controller, and replaces time
// and the gesture client with fakes. Tests call build themselves, because the gesture switch and
// the stored gestures differ between them.
class GestureLayerTest : public GestureLibraryTest {
public:
    // SetUp hands it the navigation controller on which the bar pushes the editor.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        GestureLibraryTest::SetUp();
        // Installed before any bar exists, so that the three-second timer runs on fake time and
        // the tests need not wait.
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        // The application object is shared by the whole process, so state left by an earlier test
        // is dropped first.
        platform::Application::sharedApplication().resetForTesting();
        appDelegate_ = std::make_shared<ZuviDialerAppDelegate>();
        platform::Application::sharedApplication().setDelegate(appDelegate_);
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        auto root = std::make_shared<platform::ViewController>();
        navigation_ = std::make_shared<platform::NavigationController>(root);
        appContext_.navigation = navigation_;
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        for (const char* name :
             {N_GESTURE_UN_RECOGNIZER, N_KEYBOARD_USED, N_KEYBOARD_NOT_USED, N_UN_RECOGNIZER_EXIT_BAR})
            NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const platform::Notification& n) {
                    // A miss is recorded together with its name, as "<notification>:<name>"; an
                    // empty name leaves just the colon at the end. The other posts are recorded by
                    // their plain name.
                    posted_.push_back(n.name == N_GESTURE_UN_RECOGNIZER ? n.name + ":" + n.userInfo.stringValue()
                                                                        : n.name);
                });
    }
    void TearDown() override {
        // First, because the observer captures this fixture and posts made during the rest of the
        // teardown should not reach it.
        NotificationCenter::defaultCenter().removeObserver(this);
        layer_.reset();
        bar_.reset();
        window_.reset();
        navigation_.reset();
        platform::Application::sharedApplication().resetForTesting();
        appDelegate_.reset();
        GestureLibraryTest::TearDown();
        platform::Clock::install(nullptr);
    }
    // The layer with one key on it and the bar under it, built with gesture dialling on
    // or off.
    void build(bool gesturesOn) {
        // Set before the layer is made, because the layer's constructor reads the switch.
        GestureModel::getShareInstance()->setIsOpenSwitchGesture(gesturesOn);
        auto host = navigation_->topViewController()->view();
        layer_ = std::make_shared<PhonePadGestureView>(kPad);
        WithSkin::setSkinStyleWithHostForStyle(*layer_, layer_, std::string("gesturePad_style"));
        key_ = std::make_shared<platform::View>(kKey);
        layer_->addSubview(key_);
        host->addSubview(layer_);
        delegate_ = std::make_shared<RecordingDelegate>();
        // The layer holds its delegate weakly, so delegate_ has to keep it alive.
        layer_->setDelegate(delegate_);
        bar_ = GestureUnRecognizerBar::initWithFrame({0, 518, 320, 50});
        WithSkin::setSkinStyleWithHostForStyle(*bar_, bar_, std::string("dialerView_gestureUnRecognizerBar_style"));
        // Added after the layer, so it lies above it where the two overlap: the bar starts at 518
        // and the layer ends at 530.
        host->addSubview(bar_);
    }
    platform::Point keyCentre() const { return key_->convertPointToView(key_->bounds().center(), nullptr); }
    // Draws the points (layer coordinates) with one finger, keeping it down at the end.
    int drawDown(const GesturePoints& points) {
        // The list must not be empty, since its first point is the touch-down. Each further point
        // is one move, so a shape of n points gives a stroke of n points. The touch id is returned
        // for the caller to lift or cancel.
        auto screen = [this](GesturePoint p) { return layer_->convertPointToView({p.x, p.y}, nullptr); };
        const int id = EventInjector::touchDown(screen(points.front()));
        for (size_t i = 1; i < points.size(); ++i) EventInjector::touchMove(id, screen(points[i]));
        return id;
    }
    void draw(const GesturePoints& points) { EventInjector::touchUp(drawDown(points)); }
    // A shape placed over the middle of the pad, starting on the key.
    static GesturePoints overPad(GesturePoints points) {
        // Shapes are built around their own origin; (0, 0) lands at (160, 110), near the middle of
        // the 320 by 230 layer.
        for (auto& p : points) {
            p.x += 160;
            p.y += 110;
        }
        return points;
    }
    static void store(const std::string& name, const GesturePoints& points) {
        // A fatal assertion needs a function that returns void. It leaves only this helper, so the
        // test itself goes on after a failure.
        ASSERT_TRUE(GestureModel::getShareInstance()->mGestureRecognier()->addGesture(oneStroke(name, points)));
    }
    // Compares whole entries, so a miss has to be asked for with its colon and name; the bare
    // notification name would count 0.
    size_t posts(const std::string& name) const {
        return static_cast<size_t>(std::count(posted_.begin(), posted_.end(), name));
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::NavigationController> navigation_;
    std::shared_ptr<PhonePadGestureView> layer_;
    std::shared_ptr<platform::View> key_;
    std::shared_ptr<GestureUnRecognizerBar> bar_;
    std::shared_ptr<RecordingDelegate> delegate_;
    std::vector<std::string> posted_;
    // Its hooks listEmpty, run and editor are filled by the tests that need them. Left alone, it
    // reports an empty list, which the first-row test relies on.
    FakeGestureClient gestures_;
};

// Checks each direction on both sides of its limit: 107 and 108 sideways, 56 and 57 up or down.
TEST_F(GestureLayerTest, ADragBecomesAGestureOnlyPastTheLimits) {
    build(true);
    const struct {
        double dx, dy;
        bool gesture;
    } cases[] = {{107, 0, false}, {108, 0, true}, {-107, 0, false}, {-108, 0, true},
                 {0, 56, false},  {0, 57, true},  {0, -56, false},  {0, -57, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const platform::Point start = keyCentre();
        const int id = EventInjector::touchDown(start);
        // Holds in every round, because the cancel at the end of the round before has already left
        // gesture mode.
        EXPECT_FALSE(layer_->preGesturePadState());
        EventInjector::touchMove(id, {start.x + c.dx, start.y + c.dy});
        EXPECT_EQ(c.gesture, layer_->isGestureMode());
        // A cancel and not a lift, so no recognition runs and no stroke or bar is left for the
        // next case.
        EventInjector::touchCancel(id);
        EXPECT_FALSE(layer_->isGestureMode());
    }
}

// The drawn curl is the stored one, so it would match if recognition ran; only the switch can
// explain the silence.
TEST_F(GestureLayerTest, WithGesturesOffNothingIsDrawnOrRecognised) {
    store("Call_First", overPad(curl(40)));
    build(false);
    draw(overPad(curl(40)));
    EXPECT_FALSE(layer_->isGestureMode());
    EXPECT_TRUE(delegate_->names.empty());
    // Just the key-press pair: no miss was announced and no bar went away.
    EXPECT_EQ((std::vector<std::string>{N_KEYBOARD_USED, N_KEYBOARD_NOT_USED}), posted_);
    // The switch turned on reaches a layer already built.
    GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
    // The same stroke on the same layer now matches, which shows that the change arrived by
    // notification and not through the constructor.
    draw(overPad(curl(40)));
    EXPECT_EQ((std::vector<std::string>{"Call_First"}), delegate_->names);
}

// The stored and the drawn curl differ in their parameters and in their place on the pad, yet
// count as the same gesture.
TEST_F(GestureLayerTest, AStoredGestureDrawnAnywhereGoesToTheDelegate) {
    store("Call_7_0123456789", curl(60, 80));
    build(true);
    draw(overPad(curl(60, 60, 0, 0, 0.7f)));
    EXPECT_EQ((std::vector<std::string>{"Call_7_0123456789"}), delegate_->names);
    EXPECT_FALSE(layer_->isGestureMode());
    // After a match nothing stays on screen, unlike after a miss.
    EXPECT_TRUE(layer_->currentPath().empty());
    EXPECT_TRUE(bar_->isHidden());
    EXPECT_EQ(0u, posts(std::string(N_GESTURE_UN_RECOGNIZER) + ":Call_7_0123456789"));
}

// 0.45f is the edge that must pass and 0.4501f the nearest tested value that must not. Infinity
// and not-a-number stand for results without a usable score.
TEST_F(GestureLayerTest, ScoreThresholdIsInclusive) {
    EXPECT_TRUE(PhonePadGestureView::isRecognised(0.45f));
    EXPECT_TRUE(PhonePadGestureView::isRecognised(0));
    EXPECT_FALSE(PhonePadGestureView::isRecognised(0.4501f));
    EXPECT_FALSE(PhonePadGestureView::isRecognised(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(PhonePadGestureView::isRecognised(std::nanf("")));
}

// Follows a miss from the lift to the end of the bar's time. The only stored gesture is a curl, so
// a drawn zed is too far off to match but still has that curl as its nearest name.
TEST_F(GestureLayerTest, AMissKeepsTheStrokeAndShowsTheNearestGestureForThreeSeconds) {
    addContact(7, "Ann Lee", {"0123456789"});
    store("Call_7_0123456789", curl(40));
    build(true);
    const GesturePoints drawn = overPad(zed(30));
    draw(drawn);
    EXPECT_TRUE(delegate_->names.empty());
    EXPECT_EQ(1u, posts(std::string(N_GESTURE_UN_RECOGNIZER) + ":Call_7_0123456789"));
    EXPECT_TRUE(layer_->isGestureMode());
    EXPECT_TRUE(layer_->isEndSignalUnRecoginer());
    // One stored point for each injected point: the visible path survives although the layer has
    // already emptied its recognition stroke.
    EXPECT_EQ(drawn.size(), layer_->currentPath().size());
    // The model has the same points, ready for the editor.
    EXPECT_EQ(drawn, GestureModel::getShareInstance()->pointArray());
    ASSERT_FALSE(bar_->isHidden());
    EXPECT_EQ("Call_7_0123456789", bar_->keyName());
    // The 7 in the gesture's name leads to the contact added above, so the title is the person and
    // not the number.
    EXPECT_EQ("Ann Lee", bar_->gestureBtn()->iconString()->text());
    EXPECT_NE(nullptr, bar_->gestureBtn()->iconImageView()->image());

    // 2.9 seconds is still inside the three; the further 0.1 reaches the end and fires the timer.
    EventInjector::advanceClock(2.9);
    EXPECT_FALSE(bar_->isHidden());
    EventInjector::advanceClock(0.1);
    EXPECT_TRUE(bar_->isHidden());
    // The layer has no timer of its own; it leaves gesture mode because the bar posts its exit.
    EXPECT_FALSE(layer_->isGestureMode());
    EXPECT_TRUE(layer_->currentPath().empty());
    // One showing, one exit post. The touch that drew the stroke found no earlier gesture and so
    // asked no bar to hide.
    EXPECT_EQ(1u, posts(N_UN_RECOGNIZER_EXIT_BAR));
}

// The first miss comes at second 0 and the second at 2. At 4 the bar is still up, though the first
// timer would have ended at 3; at 5 it goes.
TEST_F(GestureLayerTest, ANewMissRestartsTheThreeSeconds) {
    store("Call_First", curl(40));
    build(true);
    draw(overPad(zed(30)));
    EventInjector::advanceClock(2);
    // The next touch clears the stroke and the bar; its drag misses again.
    draw(overPad(zed(30)));
    EventInjector::advanceClock(2);
    EXPECT_FALSE(bar_->isHidden());
    EventInjector::advanceClock(1);
    EXPECT_TRUE(bar_->isHidden());
}

TEST_F(GestureLayerTest, TheBarHidesAtAListDragATabChangeOrTheNextTouch) {
    store("Call_First", curl(40));
    build(true);
    // A list drag or a tab change posts the same broadcast.
    draw(overPad(zed(30)));
    // Reaches the bar, whose own exit post then clears the layer, so one broadcast ends both.
    NotificationCenter::defaultCenter().post(N_GESTURE_HIDE_UNREGN_BAR);
    EXPECT_TRUE(bar_->isHidden());
    EXPECT_FALSE(layer_->isGestureMode());
    EXPECT_TRUE(layer_->currentPath().empty());
    // A tap right after a miss: the key sees the layer was in gesture mode.
    draw(overPad(zed(30)));
    ASSERT_FALSE(bar_->isHidden());
    const int id = EventInjector::touchDown(keyCentre());
    // The old state is remembered although the same touch-down has already cleared the mode, as
    // the next two checks show.
    EXPECT_TRUE(layer_->preGesturePadState());
    EXPECT_TRUE(bar_->isHidden());
    EXPECT_FALSE(layer_->isGestureMode());
    // This touch never moved, so lifting it announces no new miss.
    EventInjector::touchUp(id);
    // Opening the dial-pad page again clears a stroke left on screen.
    draw(overPad(zed(30)));
    // This one reaches the layer directly, through refreshGesture, and not by way of the bar.
    NotificationCenter::defaultCenter().post(N_DAILER_WILL_APPEAR);
    EXPECT_FALSE(layer_->isGestureMode());
    EXPECT_TRUE(layer_->currentPath().empty());
}

// Draws the same miss twice, first over an empty list and then over a filled one. Only the second
// time does the bar offer the stored first-row gesture.
TEST_F(GestureLayerTest, AFirstRowGestureIsOfferedOnlyOverAList) {
    store("Sms_First", curl(40));
    build(true);
    draw(overPad(zed(30)));
    // The entry ends in the colon: the miss is announced, but the name was held back.
    EXPECT_EQ(1u, posts(std::string(N_GESTURE_UN_RECOGNIZER) + ":"));
    EXPECT_EQ("", bar_->keyName());
    EXPECT_EQ(platform::L("Cancel"), bar_->gestureBtn()->iconString()->text());
    // "Cancel" only hides.
    bar_->gestureBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_TRUE(bar_->isHidden());

    std::vector<std::string> ran;
    // With entries in the list, the same nearest name is now passed on to the bar.
    gestures_.listEmpty = [] { return false; };
    gestures_.run = [&ran](const std::string& name) { ran.push_back(name); };
    draw(overPad(zed(30)));
    EXPECT_EQ("Sms_First", bar_->keyName());
    EXPECT_EQ(platform::L("Send a SMS to first number of list"), bar_->gestureBtn()->iconString()->text());
    bar_->gestureBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    // The client gets the full gesture name, exactly once; the earlier "Cancel" tap ran nothing.
    EXPECT_EQ((std::vector<std::string>{"Sms_First"}), ran);
    EXPECT_TRUE(bar_->isHidden());
    EXPECT_FALSE(layer_->isGestureMode());
}

// The library is empty here, so each drawing misses and the right button has nothing to offer. The
// left button still has to hand the stroke on.
TEST_F(GestureLayerTest, AShortOrEmptyLibraryMissOffersCancelAndTheEditorGetsTheStroke) {
    build(true);
    // Fewer than 16 points: no usable name.
    const platform::Point start = keyCentre();
    const int id = EventInjector::touchDown(start);
    EventInjector::touchMove(id, {start.x + 60, start.y});
    // 60 points sideways is below the limit of 107; 130 passes it and makes the touch a gesture.
    EventInjector::touchMove(id, {start.x + 130, start.y});
    EventInjector::touchUp(id);
    EXPECT_EQ(1u, posts(std::string(N_GESTURE_UN_RECOGNIZER) + ":"));
    // The touch-down and the two moves. The point from before the limit was passed is included.
    EXPECT_EQ(3u, GestureModel::getShareInstance()->pointArray().size());

    // The editor comes from the maker the launch fills, and reads the stroke from the model.
    GesturePoints handedOver;
    // Reads the model while the editor is being made, which is the moment a real editor would need
    // the points.
    gestures_.editor = [&handedOver] {
        handedOver = GestureModel::getShareInstance()->pointArray();
        return std::make_shared<platform::ViewController>();
    };
    const GesturePoints drawn = overPad(curl(30));
    draw(drawn);
    ASSERT_FALSE(bar_->isHidden());
    bar_->leftBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_TRUE(bar_->isHidden());
    // The push is animated, so time is moved on before the stack is counted.
    EventInjector::advanceClock(1);
    // The root page and the editor.
    EXPECT_EQ(2u, navigation_->viewControllers().size());
    EXPECT_EQ(drawn, handedOver);
    // A maker that returns null stands for having no editor.
    gestures_.editor = [] { return std::shared_ptr<platform::ViewController>(); };
    // Without an editor the bar only goes away.
    navigation_->popViewController(false);
    // The stack is back to the root page alone, so a count of 1 at the end proves that nothing was
    // pushed.
    draw(drawn);
    bar_->leftBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_TRUE(bar_->isHidden());
    EXPECT_EQ(1u, navigation_->viewControllers().size());
}

}  // namespace
