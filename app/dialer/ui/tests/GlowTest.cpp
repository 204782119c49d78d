// The press glow on the fake clock.
#include <cmath>

#include "app/dialer/ui/PhonePadPressView.h"
#include "app/dialer/ui/tests/PadFixture.h"
#include "app/gesture/ui/pad/GesturePadKeyDelegate.h"

using platform::EventInjector;

namespace {

using GlowTest = PadTest;

// Moves the clock one step at a time and compares each step with the sine curve. The touch goes
// down and up at the same clock reading, so the whole glow plays after the release.
TEST_F(GlowTest, TheStepTableOfAQuickTap) {
    auto pad = addPad(KeypadView::T9);
    auto press = pad->pressView();
    ASSERT_TRUE(press->keyboardHasAnimation);
    auto five = key(pad, "5");
    EventInjector::touchUp(EventInjector::touchDown(centre(*five)));  // no time between
    EXPECT_EQ(five, press->pressKey());
    EXPECT_TRUE(five->isAnimation);
    EXPECT_EQ(65, press->radius);
    const auto f = five->frame();
    // The glow is centred on the key's frame, then shifted down by the key's topAdjust and up by
    // one point.
    EXPECT_DOUBLE_EQ(f.origin.x + f.size.width / 2, press->posX);
    EXPECT_DOUBLE_EQ(f.origin.y + f.size.height / 2 + five->topAdjust - 1, press->posY);
    EXPECT_FALSE(press->isPress);  // the finger is up, the glow plays on

    double lastDisc = 0;
    for (int n = 1; n <= 20; ++n) {
        EventInjector::advanceClock(PhonePadPressView::kStepSeconds);
        // Half a sine wave over twenty steps: at n = 5 s is about 0.707, at n = 10 it is 1 and at
        // n = 20 it is back to about 0. So alphaA peaks at 0.2 and alphaB at 0.3.
        const double s = std::fabs(std::sin(n * M_PI / 20));
        EXPECT_EQ(n, press->animationNumber);
        EXPECT_NEAR(0.2 * s, press->alphaA, 1e-9) << n;
        EXPECT_NEAR(0.3 * s, press->alphaB, 1e-9) << n;
        if (n <= 10) EXPECT_NEAR(0.8 + 0.2 * s, press->alphaC, 1e-9) << n;
        if (n == 10) lastDisc = press->alphaC;
        // alphaC climbs from 0.8 to 1.0 in the first ten steps and then keeps exactly that value,
        // while the other two fade.
        if (n > 10) EXPECT_DOUBLE_EQ(lastDisc, press->alphaC) << n;
        // The flag falls on step 20 itself, not one step later.
        EXPECT_EQ(n < 20, press->isAnimation) << n;
    }
    EXPECT_FALSE(press->timerRunning());
    EXPECT_FALSE(five->isAnimation);
    EXPECT_EQ(nullptr, press->pressKey());
}

TEST_F(GlowTest, QwertyDiametersAndTheWideKeys) {
    auto pad = addPad(KeypadView::Qwerty);
    auto press = pad->pressView();
    struct Case {
        std::string key;
        double dx, dy;
    };
    // The offsets bring the glow of the wide edge keys over the letter. On a 320-point pad "A"
    // spans 1 to 48, so its middle is 24.5 and the glow sits at 32; "L" mirrors this at 288.
    for (const auto& c : std::vector<Case>{{"A", 7.5, 1}, {"L", -7.5, 1}, {"S", 0, 1}, {"1", 0, 2}}) {
        auto k = key(pad, c.key);
        EventInjector::tap(centre(*k));
        const auto f = k->frame();
        EXPECT_EQ(60, press->radius) << c.key;
        EXPECT_DOUBLE_EQ(f.origin.x + f.size.width / 2 + c.dx, press->posX) << c.key;
        EXPECT_DOUBLE_EQ(f.origin.y + f.size.height / 2 + k->topAdjust + c.dy, press->posY) << c.key;
        // Lets the 0.4 s glow run out, so the next key starts from rest.
        EventInjector::advanceClock(0.5);
    }
}

TEST_F(GlowTest, ASecondKeyMovesTheGlowAndALongPressKeepsTheDisc) {
    auto pad = addPad(KeypadView::T9);
    auto press = pad->pressView();
    auto one = key(pad, "1"), nine = key(pad, "9");
    EventInjector::touchUp(EventInjector::touchDown(centre(*one)));
    EventInjector::advanceClock(0.1);
    // Lands five steps into the glow of "1". The new key takes the glow over at once: the old
    // key's flag is cleared and the count starts again from 0.
    int finger = EventInjector::touchDown(centre(*nine));
    EXPECT_FALSE(one->isAnimation);
    EXPECT_EQ(nine, press->pressKey());
    EXPECT_EQ(0, press->animationNumber);
    EventInjector::advanceClock(0.1);
    // A timer left running for "1" would add its own steps and make this 10.
    EXPECT_EQ(5, press->animationNumber);  // one timer: one step each 0.02 s
    // Well past the end of the glow, so what remains afterwards is due to the finger alone.
    EventInjector::advanceClock(1);
    EXPECT_FALSE(press->timerRunning());
    EXPECT_FALSE(press->isAnimation);
    EXPECT_TRUE(press->isPress);  // the disc stays while the finger is down
    EventInjector::touchUp(finger);
    EXPECT_FALSE(press->isPress);
    EXPECT_TRUE(press->clickAble);
}

TEST_F(GlowTest, NoGlowWithoutTheSkinsAnimation) {
    auto pad = addPad(KeypadView::T9);
    auto press = pad->pressView();
    press->keyboardHasAnimation = false;
    // The pad is already built, so the flag is turned off in the press view and in each key
    // separately.
    for (auto& k : keysOf(pad)) k->keyboardHasAnimation = false;
    auto five = key(pad, "5");
    int finger = EventInjector::touchDown(centre(*five));
    EXPECT_FALSE(press->isPress);
    EXPECT_FALSE(press->timerRunning());
    EXPECT_EQ(0, press->radius);
    EXPECT_FALSE(five->isAnimation);
    EventInjector::touchUp(finger);
    // Without the glow the key still sends its text.
    EXPECT_EQ((std::vector<std::string>{"5"}), owner_->sent);
}

TEST_F(GlowTest, NoGlowForATouchThatBeginsInGestureMode) {
    struct Drawing : GesturePadKeyDelegate {
        bool preGesturePadState() const override { return true; }
    };
    auto pad = addPad(KeypadView::T9);
    auto press = pad->pressView();
    auto layer = std::make_shared<Drawing>();
    press->setGestureDelegate(layer);
    // The press view and the keys each hold their own gesture delegate, so both need the layer for
    // the touch to be ignored throughout.
    for (auto& k : keysOf(pad)) k->setGestureDelegate(layer);
    int finger = EventInjector::touchDown(centre(*key(pad, "3")));
    EXPECT_FALSE(press->timerRunning());
    EXPECT_EQ(0, press->radius);
    EventInjector::touchUp(finger);
    EXPECT_TRUE(owner_->sent.empty());
}

}  // namespace
