/*
 * Checks how a VoipSimpleButton turns touches into its pressed look and its press reports, and
 * what it draws. Injected touches land on a button in the fixture's window, and the fake clock
 * moves only through advance, so the release delay can be tested just before and just after it
 * ends. The press block counts into presses, which the tests read next to isPressed. The drawing
 * tests use no touches: they read drawingFor and customFont directly.
 */
#include "ControlsFixture.h"
#include "app/calling/ui/controls/VoipSimpleButton.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Font.h"

namespace {

using platform::EventInjector;

class VoipSimpleButtonTest : public CallingControlsTest {
protected:
    // The frame starts at (100, 100) and is 60 wide, so a touch at (130, 130) hits the middle of
    // the 60-point square that holds the ring. The block captures the fixture, so it counts into
    // the same presses for each button a test makes.
    std::shared_ptr<VoipSimpleButton> makeButton(bool toggle) {
        auto button = VoipSimpleButton::initWithFrame({100, 100, 60, 90});
        button->setFontIconText(std::string("2"));
        button->setFontIconTextPressed(std::string("3"));
        button->setText(std::string("静音"));
        button->setPersistPressed(toggle);
        button->setPressBlock([this] { ++presses; });
        window->addSubview(button);
        return button;
    }
    int presses = 0;
};

// A toggle reports on touch up without waiting, and a sideways slide that would void a momentary
// press does not void this one.
TEST_F(VoipSimpleButtonTest, AToggleFlipsOnEveryTouchDownAndReportsEveryTouchUpEvenAfterASlide) {
    auto button = makeButton(true);
    int finger = EventInjector::touchDown({130, 130});
    EXPECT_TRUE(button->isPressed());
    EventInjector::touchMove(finger, {160, 130});  // 30 points sideways
    EventInjector::touchUp(finger);
    EXPECT_EQ(1, presses);  // at once, not after the release delay
    EXPECT_TRUE(button->isPressed());

    finger = EventInjector::touchDown({130, 130});
    EXPECT_FALSE(button->isPressed());
    EventInjector::touchUp(finger);
    EXPECT_EQ(2, presses);
    // Waiting well past the release delay shows that a toggle has no late release that would
    // change the look or report again.
    advance(1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(2, presses);
}

TEST_F(VoipSimpleButtonTest, AMomentaryPressCountsUnlessTheTouchSlidMoreThanTenPointsSideways) {
    struct Case {
        const char* name;
        double dx, dy;
        bool counts;
    };
    // With 10.7 the touch goes from 130.2 to 140.9. In whole points that is 130 to 140, a slide of
    // 10, which is not more than ten, so the press counts. Vertical movement has no such limit
    // here: 40 down still counts.
    for (const Case c :
         {Case{"11 sideways", 11, 0, false}, Case{"11 to the left", -11, 0, false}, Case{"10 sideways", 10, 0, true},
          Case{"fractions truncated", 10.7, 0, true}, Case{"40 down", 0, 40, true}}) {
        SCOPED_TRACE(c.name);
        presses = 0;
        auto button = makeButton(false);
        const int finger = EventInjector::touchDown({130.2, 130});
        EXPECT_TRUE(button->isPressed());
        EventInjector::touchMove(finger, {130.2 + c.dx, 130 + c.dy});
        EventInjector::touchMove(finger, {130.2, 130});  // coming back does not undo a slide
        EventInjector::touchUp(finger);
        // The two steps bracket the release delay: after 0.09 seconds the button is still pressed
        // and silent, and at 0.101 seconds it has been released and has reported if the press
        // counts.
        advance(0.09);
        EXPECT_TRUE(button->isPressed());
        EXPECT_EQ(0, presses);
        advance(0.011);
        EXPECT_FALSE(button->isPressed());
        EXPECT_EQ(c.counts ? 1 : 0, presses);
        // The next round puts a new button on the same frame, so this one leaves the window first.
        button->removeFromSuperview();
    }
}

// Counted from the first touch up, the second finger lands at 0.05, and by 0.11 the first release
// has run, giving one press and a released look. The second touch up at 0.11 starts its own
// release, which has run by 0.31 and makes two.
TEST_F(VoipSimpleButtonTest, ASecondTouchWithinTheReleaseDelayIsReleasedByTheFirst) {
    auto button = makeButton(false);
    EventInjector::touchUp(EventInjector::touchDown({130, 130}));
    advance(0.05);
    const int second = EventInjector::touchDown({130, 130});
    EXPECT_TRUE(button->isPressed());
    advance(0.06);
    EXPECT_FALSE(button->isPressed());  // the first release ran while the finger is down
    EXPECT_EQ(1, presses);
    EventInjector::touchUp(second);
    advance(0.2);
    EXPECT_EQ(2, presses);
}

TEST_F(VoipSimpleButtonTest, ACancelledTouchRestoresTheLookAndReportsNothing) {
    for (bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "toggle" : "momentary");
        presses = 0;
        auto button = makeButton(toggle);
        const int finger = EventInjector::touchDown({130, 130});
        EXPECT_TRUE(button->isPressed());
        EventInjector::touchCancel(finger);
        advance(0.5);
        EXPECT_FALSE(button->isPressed());
        EXPECT_EQ(0, presses);
        button->removeFromSuperview();
    }
}

TEST_F(VoipSimpleButtonTest, WithoutABlockTheLookChangesAndNothingIsReported) {
    auto button = VoipSimpleButton::initWithFrame({100, 100, 60, 90});
    window->addSubview(button);
    const int finger = EventInjector::touchDown({130, 130});
    EXPECT_TRUE(button->isPressed());
    EventInjector::touchUp(finger);
    advance(0.2);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(VoipSimpleButtonTest, RingGlyphAndCaptionTakeTheBorderColourOrHalfWhite) {
    auto button = makeButton(false);
    const platform::Rect r{0, 0, 60, 90};
    auto d = button->drawingFor(r);
    // The ring's square is as wide as the button, 60, and is inset by 1 on each side, which leaves
    // 58.
    EXPECT_EQ((platform::Rect{1, 1, 58, 58}), d.ring);
    EXPECT_EQ(platform::Color::white(1, 0.5), d.ringColor);
    EXPECT_EQ(platform::Color::white(1, 0.5), d.glyphColor);
    EXPECT_FALSE(d.discFill);
    EXPECT_EQ("2", d.glyph);
    EXPECT_EQ("静音", d.caption);
    // Glyph centred in the ring's square; caption centred 4 points under the square.
    EXPECT_DOUBLE_EQ(30, d.glyphRect.midX());
    EXPECT_DOUBLE_EQ(30, d.glyphRect.midY());
    EXPECT_DOUBLE_EQ(30, d.captionRect.midX());
    EXPECT_DOUBLE_EQ(64, d.captionRect.origin.y);

    const auto blue = platform::Color::rgba(0, 0, 1);
    button->setBorderColor(blue);
    d = button->drawingFor(r);
    EXPECT_EQ(blue, d.ringColor);
    EXPECT_EQ(blue, d.glyphColor);

    // Pressed: the disc fills, the pressed glyph in its colour; without a pressed glyph,
    // the disc alone.
    button->setPressed(true);
    d = button->drawingFor(r);
    ASSERT_TRUE(d.discFill);
    EXPECT_EQ(*button->bgHighlighColor(), *d.discFill);
    EXPECT_EQ("3", d.glyph);
    EXPECT_EQ(platform::Color::rgba(15 / 255.0, 116 / 255.0, 217 / 255.0), d.glyphColor);
    button->setFontIconTextPressed(std::nullopt);
    EXPECT_EQ("", button->drawingFor(r).glyph);
}

TEST_F(VoipSimpleButtonTest, TheGlyphFontScalesWithTheScreenWidth) {
    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        // The screen is set before the button is made, so each button gets its font at the width
        // under test: 30 points at 414, about 23.19 at 320.
        platform::Device::setScreen({width, 736, 2});
        auto button = VoipSimpleButton::initWithFrame({0, 0, 60, 90});
        EXPECT_NEAR(30 * width / 414, button->customFont().pointSize(), 1e-4);
    }
}

}  // namespace
