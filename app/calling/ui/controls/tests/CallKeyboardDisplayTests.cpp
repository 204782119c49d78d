/*
 * Checks the overlay that holds the in-call keypad and the line of typed digits. It is laid out
 * from the screen size and starts invisible, with its keypad already in the holder view; showing
 * and hiding fade the two parts. A tap on a key passes a tone to the delegate and appends the key
 * to the input, which outlives a hide and show.
 */
#include "ControlsFixture.h"
#include "app/calling/ui/controls/CallKeyboardDisplay.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"

namespace {

using platform::EventInjector;

class CallKeyboardDisplayTest : public CallingControlsTest {};

TEST_F(CallKeyboardDisplayTest, LayoutByScreen) {
    struct Case {
        // The space under the keypad is 120 units of width / 360 on the 480-point-high screen and
        // 140 on the others: 120 * 320 / 360 = 106.667 and 140 * 375 / 360 = 145.833.
        double w, h, bottomSpace;
    };
    for (const Case c : {Case{320, 480, 106.667}, Case{320, 568, 124.444}, Case{375, 667, 145.833}}) {
        SCOPED_TRACE(c.h);
        platform::Device::setScreen({c.w, c.h, 2});
        makeWindow();
        auto display = CallKeyboardDisplay::initWithHolderViewAndDelegate(window, recorder);
        const double u = c.w / 360;
        const auto label = display->inputLabel()->frame();
        EXPECT_NEAR(30, label.origin.x, 1e-3);
        EXPECT_NEAR(80 * u, label.origin.y, 1e-3);
        EXPECT_NEAR(c.w - 60, label.size.width, 1e-3);
        EXPECT_NEAR(40 * u, label.size.height, 1e-3);
        const auto keypad = display->keyboard()->frame();
        EXPECT_NEAR(50 * u, keypad.origin.x, 1e-3);
        // The label starts at 80 units and is 40 high, so the keypad begins exactly where it ends.
        EXPECT_NEAR(120 * u, keypad.origin.y, 1e-3);
        EXPECT_NEAR(c.w - 100 * u, keypad.size.width, 1e-3);
        EXPECT_NEAR(c.bottomSpace, c.h - keypad.maxY(), 1e-3);
        EXPECT_EQ(0, display->inputLabel()->alpha());
        EXPECT_EQ(0, display->keyboard()->alpha());
        EXPECT_EQ(window.get(), display->keyboard()->superview().get());
    }
    // The 480-point screen as a table of its own: the label's frame.
    platform::Device::setScreen({320, 480, 2});
    // No new window is made for this screen, so the holder is still the one from the loop's last
    // case. The expected label width, 320 - 60 = 260, follows the device's screen.
    auto display = CallKeyboardDisplay::initWithHolderViewAndDelegate(window, recorder);
    const auto label = display->inputLabel()->frame();
    EXPECT_NEAR(71.1, label.origin.y, 0.05);
    EXPECT_NEAR(260, label.size.width, 1e-3);
    EXPECT_NEAR(35.6, label.size.height, 0.05);
}

TEST_F(CallKeyboardDisplayTest, TypedKeysGoOnAndSurviveHidingAndShowing) {
    auto display = CallKeyboardDisplay::initWithHolderViewAndDelegate(window, recorder);
    display->showDisplay();
    advance(0.25);
    EXPECT_GT(display->keyboard()->presentationAlpha(), 0);
    EXPECT_LT(display->keyboard()->presentationAlpha(), 1);
    advance(0.25);
    EXPECT_EQ(1, display->inputLabel()->presentationAlpha());
    auto keypad = display->keyboard();
    // Indexes run row by row from zero: 0 is "1", and 9, 10 and 11 are the bottom row "*", "0" and
    // "#".
    for (int index : {0, 9, 10, 11}) {
        const auto p = keypad->convertPointToView(keypad->keyRect(index).center(), nullptr);
        EventInjector::tap(p);
    }
    EXPECT_EQ("1*0#", display->inputLabel()->text());
    EXPECT_EQ((std::vector<std::string>{"tone 1", "tone *", "tone 0", "tone #"}), recorder->heard);

    // Hiding is complete after 0.2 s, whereas showing takes 0.5 s.
    display->hideDisplay();
    advance(0.2);
    EXPECT_EQ(0, display->keyboard()->presentationAlpha());
    EXPECT_EQ(0, display->inputLabel()->presentationAlpha());
    display->showDisplay();
    advance(0.5);
    EXPECT_EQ("1*0#", display->inputLabel()->text());
    EventInjector::tap(keypad->convertPointToView(keypad->keyRect(4).center(), nullptr));
    // The new key is added after the old text, so showing the overlay again must not start an
    // empty input.
    EXPECT_EQ("1*0#5", display->input());
}

}  // namespace
