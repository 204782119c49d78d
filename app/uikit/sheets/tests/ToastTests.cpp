/*
 * Checks toast geometry, text measuring and the life of a toast against a simulated clock.
 * Placement and sizes are tested directly through centerPointForPosition, sizeForString and
 * viewForMessage, while the timing tests show a toast in the host and advance the clock past its
 * fades and timer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/uikit/tests/UIKitPageTest.h"
#include "app/uikit/sheets/Toast.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

using platform::EventInjector;
using platform::Point;
using platform::Rect;

namespace {

// Adds a 320 x 568 host to the window; the expected coordinates below are worked out from that
// size.
class ToastTest : public UIKitPageTest {
protected:
    void SetUp() override {
        UIKitPageTest::SetUp();
        host = std::make_shared<platform::View>(Rect{0, 0, 320, 568});
        window->addSubview(host);
    }
    // Finds the first toast still attached to the host, or nullptr once it has been removed.
    std::shared_ptr<ToastView> toast() {
        for (auto& v : host->subviews())
            if (auto t = std::dynamic_pointer_cast<ToastView>(v)) return t;
        return nullptr;
    }
    std::shared_ptr<platform::View> host;
};

// The timer is due at 0.2 + 3 = 3.2 seconds. The clock stops at 3.15, still shown, at 3.25,
// fading, and at 3.45, after the fade-out has ended at 3.4.
TEST_F(ToastTest, BottomToastStaysThreeSecondsAfterTheFadeIn) {
    Toast::makeToast(*host, std::string("Copied"));
    auto t = toast();
    ASSERT_NE(nullptr, t);
    EXPECT_DOUBLE_EQ(568 - 15, t->frame().maxY());
    EXPECT_DOUBLE_EQ(160, t->center().x);
    // The opacity on screen is still 0 here, whereas alpha() gives the value an animation is
    // heading for. That is also why alpha() is 0 below while the toast is still attached.
    EXPECT_DOUBLE_EQ(0, t->presentationAlpha());
    EventInjector::advanceClock(Toast::kFadeDuration + 2.95);
    EXPECT_DOUBLE_EQ(1, t->alpha());
    EventInjector::advanceClock(0.1);  // the timer fired: fading out
    EXPECT_DOUBLE_EQ(0, t->alpha());
    EXPECT_NE(nullptr, t->superview());
    EventInjector::advanceClock(Toast::kFadeDuration);
    EXPECT_EQ(nullptr, t->superview());
}

// With a 40-point probe, top is 20 + 15 = 35, bottom is 568 - 20 - 15 = 533 and centre is 284. An
// unknown word and an empty position both fall back to the bottom, and the point comes back
// unchanged although the probe would overrun the host's left edge.
TEST_F(ToastTest, PositionsByNameCaseAndPoint) {
    platform::View probe(Rect{0, 0, 100, 40});
    struct Case {
        ToastPosition position;
        Point center;
    };
    const Case cases[] = {
        {std::string("top"), {160, 35}},
        {std::string("CENTER"), {160, 284}},
        {std::string("center"), {160, 284}},
        {std::string("Bottom"), {160, 533}},
        {std::string("sideways"), {160, 533}},
        {std::monostate{}, {160, 533}},
        {Point{10, 20}, {10, 20}},
        // The lower edge 75 points above a 225-point dial pad: 568 − 225 − 75 = 268.
        {std::string("upkeyboard"), {160, 268 - 20}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.center, Toast::centerPointForPosition(*host, c.position, probe));
}

TEST_F(ToastTest, BoxIsThirtyLargerThanTheTextAndWrapsAtEightyPercent) {
    auto one = Toast::viewForMessage(*host, std::string("Hello"));
    auto label = std::dynamic_pointer_cast<platform::Label>(one->subviews().front());
    ASSERT_NE(nullptr, label);
    EXPECT_EQ((Rect{15, 15, label->frame().size.width, label->frame().size.height}), label->frame());
    EXPECT_DOUBLE_EQ(label->frame().size.width + 30, one->frame().size.width);
    EXPECT_DOUBLE_EQ(label->frame().size.height + 30, one->frame().size.height);
    EXPECT_EQ(std::ceil(label->frame().size.width), label->frame().size.width);

    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "word ";
    auto wide = Toast::viewForMessage(*host, longText);
    // The text wraps at 256 points, so the box is at most 286 wide.
    EXPECT_LE(wide->frame().size.width, 320 * 0.8 + 30);
    EXPECT_GT(wide->frame().size.height, one->frame().size.height * 2);

    std::string huge;
    for (int i = 0; i < 3000; ++i) huge += "word ";
    // 80% of 568 is 454.4, rounded up to 455; with the padding the box is 485 high.
    EXPECT_DOUBLE_EQ(std::ceil(568 * 0.8) + 30, Toast::viewForMessage(*host, huge)->frame().size.height);
}

// Version 6.1 selects the branch that counts lines. The unused height is less than one line, with
// a point of slack for rounding: 18-point lines would give 5 lines, or 90 of the 100 points.
TEST_F(ToastTest, OlderSystemsMeasureWholeLinesWithinTheHeight) {
    platform::Device::setSystemVersion("6.1");
    auto font = platform::Font::systemFont(15);
    std::string text;
    for (int i = 0; i < 200; ++i) text += "word ";
    auto s = Toast::sizeForString(text, font, {200, 100}, platform::LineBreakMode::WordWrap);
    EXPECT_LE(s.height, 100);
    EXPECT_GE(s.height, 100 - font.lineHeight() - 1);
}

TEST_F(ToastTest, NoMessageNoToast) {
    Toast::makeToast(*host, std::nullopt);
    EXPECT_EQ(nullptr, toast());
    EXPECT_EQ(nullptr, Toast::viewForMessage(*host, std::nullopt));
}

// The tap comes 0.05 seconds into the 0.2-second fade, before the completion has stored the
// callback or scheduled a timer. Advancing 5 seconds more passes the late timer, which must find
// the toast detached.
TEST_F(ToastTest, TapDuringTheFadeInClosesWithoutTheCallbackAndTheLaterTimerChangesNothing) {
    int callbacks = 0;
    auto t = Toast::viewForMessage(*host, std::string("Tap me"));
    Toast::showToast(*host, t, 3, std::string("center"), [&] { ++callbacks; });
    EventInjector::advanceClock(0.05);
    EventInjector::tap(host->convertPointToView(t->center(), nullptr));
    EventInjector::advanceClock(Toast::kFadeDuration + 0.01);
    EXPECT_EQ(nullptr, t->superview());
    EventInjector::advanceClock(5);
    EXPECT_EQ(0, callbacks);
    EXPECT_EQ(nullptr, t->superview());
    EXPECT_EQ(nullptr, toast());
}

// One second is past the fade-in, so timer and callback are both set. The next 5 seconds would
// cover the original deadline and show that the cancelled timer has no effect.
TEST_F(ToastTest, TapWhileShownRunsTheCallbackOnceAndStopsTheTimer) {
    int callbacks = 0;
    auto t = Toast::viewForMessage(*host, std::string("Tap me"));
    Toast::showToast(*host, t, 3, std::string("top"), [&] { ++callbacks; });
    EventInjector::advanceClock(1);
    EXPECT_NE(0, t->timer());
    EventInjector::tap(host->convertPointToView(t->center(), nullptr));
    EXPECT_EQ(1, callbacks);
    EXPECT_EQ(0, t->timer());
    EventInjector::advanceClock(5);
    EXPECT_EQ(1, callbacks);
    EXPECT_EQ(nullptr, t->superview());
}

}  // namespace
