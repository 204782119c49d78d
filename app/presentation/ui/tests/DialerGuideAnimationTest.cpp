// The dial-pad search guide on the fake clock: the fade-ins, the four presses, the demo
// name lighting up, the final button, and a skip at any moment.
#include "GuideFixture.h"
#include "app/presentation/ui/DialerGuideAnimationBoardView.h"
#include "app/presentation/ui/DialerGuideAnimationManager.h"
#include "app/presentation/ui/DialerGuideAnimationStringView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using platform::EventInjector;
using platform::Rect;

namespace {

// What the overlay's parts report, in order, with the clock's time.
class Recorder : public DialerGuideAnimationKeyboardViewDelegate {
public:
    // Times are kept relative to origin, which the test sets when it shows the overlay, so they
    // read as seconds into the guide.
    void onStartAnimation(int press) override { starts.push_back({press, platform::Clock::monotonic() - origin}); }
    void onAnimationOver() override { over = true; }
    std::vector<std::pair<int, double>> starts;
    bool over = false;
    double origin = 0;
};

class DialerGuideAnimationTest : public GuideTest {
protected:
    // The manager is shared by the whole process, so an overlay left by one test would still be
    // its view in the next. It is dismissed before the base fixture is torn down.
    void TearDown() override {
        DialerGuideAnimationManager::instance()->onEscapeButtonPressed();
        GuideTest::TearDown();
    }
    static std::shared_ptr<DialerGuideAnimationView> show() {
        DialerGuideAnimationManager::instance()->showDialerGuideAnimation();
        return DialerGuideAnimationManager::instance()->view();
    }
    // Runs the clock in small steps up to that many seconds from now.
    static void run(double seconds) {
        // The 1e-9 absorbs the rounding error that builds up in t, which could otherwise add a
        // step: 0.05 seconds is meant to be five steps. Small steps let work that is scheduled by
        // earlier work start close to its due time.
        for (double t = 0; t < seconds - 1e-9; t += 0.01) EventInjector::advanceClock(0.01);
    }
};

TEST_F(DialerGuideAnimationTest, PressNStartsAt3Point3Plus1Point7NAndTheNameLightsUp) {
    auto overlay = show();
    ASSERT_NE(nullptr, overlay);
    auto recorder = std::make_shared<Recorder>();
    // The clock moves only when the test advances it, so this is still the moment the overlay was
    // shown.
    recorder->origin = platform::Clock::monotonic();
    overlay->keyboardView()->setDelegate(recorder);
    EXPECT_EQ(0, overlay->firstLabel()->alpha());
    run(1.35);
    EXPECT_EQ(1, overlay->firstLabel()->alpha());
    EXPECT_EQ(0, overlay->secondLabel()->alpha());
    // The clock now stands at 10.35, past the last press at 3.3 + 1.7 * 3 = 8.4 and the end of its
    // 1.7 second slot at 10.1.
    run(9);
    // An assertion and not an expectation, because the loop below indexes the four entries.
    ASSERT_EQ(4u, recorder->starts.size());
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(n, recorder->starts[n].first);
        // The presses are due at 3.3, 5.0, 6.7 and 8.4; the tolerance equals five clock steps.
        EXPECT_NEAR(3.3 + 1.7 * n, recorder->starts[n].second, 0.05) << n;
    }
    EXPECT_TRUE(recorder->over);
    EXPECT_EQ(1, overlay->stringView()->alpha());
    EXPECT_EQ(1, overlay->thirdLabel()->alpha());
}

TEST_F(DialerGuideAnimationTest, LettersLightUpPressByPress) {
    auto name = DialerGuideAnimationStringView::initWithFrame(Rect(0, 0, 320, 30));
    auto lit = [&] {
        std::string marks;
        // Unit 2 is the "M", lit from the first press on, so its colour serves as the sample of a
        // lit one and the test names no colour itself.
        const platform::Color first = name->colours()[2];
        for (const auto& c : name->colours()) marks += c == first ? 'x' : '.';
        return marks;
    };
    // "马（Ma）丽（Li）": characters, parentheses and letters by UTF-16 unit.
    name->refreshStringView(0);
    EXPECT_EQ("..x.......", lit());
    name->refreshStringView(1);
    // The units are 0 "马", 1 "（", 2 "M", 3 "a", 4 "）", 5 "丽", 6 "（", 7 "L", 8 "i", 9 "）". The
    // second press completes "Ma", so the "马" at 0 lights up together with the "a" at 3.
    EXPECT_EQ("x.xx......", lit());
    name->refreshStringView(2);
    EXPECT_EQ("x.xx...x..", lit());
    name->refreshStringView(3);
    EXPECT_EQ("x.xx.x.xx.", lit());  // all but the parentheses
    // A press number past the last one leaves everything lit as it was.
    name->refreshStringView(7);
    EXPECT_EQ("x.xx.x.xx.", lit());
    EXPECT_EQ((std::vector<int>{5, 1, 4, 3}),
              (std::vector<int>{
                  DialerGuideAnimationKeyboardView::keyOfPress(0), DialerGuideAnimationKeyboardView::keyOfPress(1),
                  DialerGuideAnimationKeyboardView::keyOfPress(2), DialerGuideAnimationKeyboardView::keyOfPress(3)}));
}

TEST_F(DialerGuideAnimationTest, RippleRingsAndTheBubbleAtTick20) {
    auto overlay = show();
    auto pad = overlay->keyboardView();
    // Just past the first press at 3.3, whose key has index 5.
    run(3.31);
    auto ripple = pad->aniArray()[5];
    EXPECT_TRUE(ripple->isAnimating());
    // Steps of 0.002 are fine enough to stop on a single tick. The limit of 400 steps, 0.8
    // seconds, ends the loop if the ripple stalls, and the check after it then fails.
    for (int i = 0; i < 400 && ripple->animationNumber() < 19; ++i) EventInjector::advanceClock(0.002);
    EXPECT_EQ(19, ripple->animationNumber());
    EXPECT_EQ(nullptr, pad->bubble());
    for (int i = 0; i < 400 && ripple->animationNumber() < 20; ++i) EventInjector::advanceClock(0.002);
    EXPECT_EQ(20, ripple->animationNumber());
    ASSERT_NE(nullptr, pad->bubble());
    EXPECT_EQ("M", pad->bubble()->title());
    const double w = pad->bounds().size.width, h = pad->bounds().size.height;
    // Centred over key 6's cell, a fifth of the pad above its top, rising by 20.
    EXPECT_EQ(Rect(2 * w / 3 + (w / 3 - 80) / 2, h / 4 + 5 - h / 5 - 20, 80, 54), pad->bubble()->frame());
    // Ring A has grown for 20 ticks and ring B for 10, so B trails by ten ticks: on a pad 320 wide
    // the radii are about 106.7 and 53.3.
    EXPECT_NEAR(w / 3 / 20 * 20, ripple->radiusA(), 1e-9);
    EXPECT_NEAR(w / 3 / 20 * 10, ripple->radiusB(), 1e-9);
    run(0.03);
    // Ring A is at full size and has faded out, while B, ten ticks behind, is still visible.
    EXPECT_EQ(0, ripple->alphaA());
    EXPECT_GT(ripple->alphaB(), 0);
    run(0.3);
    EXPECT_FALSE(ripple->isAnimating());
}

TEST_F(DialerGuideAnimationTest, TheFinalButtonRisesAndSettlesOverTheTabBar) {
    auto overlay = show();
    // 3.3 + 1.7 * 4 = 10.1 is when the slot of the fourth press ends; the extra 0.05 lets the
    // button's first stage begin.
    run(3.3 + 1.7 * 4 + 0.05);
    EXPECT_NEAR(1.2, overlay->chooseButton()->alpha(), 1e-9);
    // The button overshoots to 60 high and then settles at 50. The bottom edge stays at 568 in
    // both frames: 508 + 60 and 518 + 50.
    EXPECT_EQ(Rect(0, 508, 320, 60), overlay->chooseButton()->frame());
    run(0.6);
    EXPECT_EQ(1, overlay->chooseButton()->alpha());
    EXPECT_EQ(Rect(0, 518, 320, 50), overlay->chooseButton()->frame());
    EventInjector::tap({160, 540});
    EXPECT_EQ(nullptr, DialerGuideAnimationManager::instance()->view());
    EXPECT_EQ(nullptr, overlay->superview());
}

TEST_F(DialerGuideAnimationTest, ASkipAtAnyMomentLeavesNothingFiring) {
    // The moments fall in different phases: before the first press, just after it at 3.4, between
    // presses, after the last one at 8.4, and at 10.3 while the final button is settling.
    for (const double moment : {0.5, 1.2, 2.2, 3.4, 3.95, 4.5, 9.0, 10.3}) {
        SCOPED_TRACE(moment);
        std::weak_ptr<DialerGuideAnimationView> weak;
        std::weak_ptr<DialerGuideAnimationBoardView> bubble;
        {
            auto overlay = show();
            weak = overlay;
            run(moment);
            // Early moments have no bubble yet; the weak pointer is then empty and counts as
            // expired below.
            bubble = overlay->keyboardView()->bubble();
            EventInjector::tap({280, 42});  // "跳过"
            EXPECT_EQ(nullptr, DialerGuideAnimationManager::instance()->view());
            EXPECT_EQ(nullptr, overlay->superview());
        }
        // Longer than the whole guide, so anything still scheduled would come due. The inner scope
        // has already released the test's own reference, so an overlay still alive here is being
        // held by something else.
        run(12);  // nothing pending reaches the overlay that went
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(bubble.expired());
    }
    // Shown once at a time; a new call after removal plays a fresh one.
    auto first = show();
    DialerGuideAnimationManager::instance()->showDialerGuideAnimation();
    EXPECT_EQ(first, DialerGuideAnimationManager::instance()->view());
    DialerGuideAnimationManager::instance()->onEscapeButtonPressed();
    // first still holds the old overlay, so the new one cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(first, show());
}

}  // namespace
