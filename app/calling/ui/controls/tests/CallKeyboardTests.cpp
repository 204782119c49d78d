#include <cmath>
#include <numbers>

#include "ControlsFixture.h"
#include "app/calling/ui/controls/CallKeyboard.h"
#include "platform/foundation/Device.h"

namespace {

using platform::EventInjector;

class CallKeyboardTest : public CallingControlsTest {
protected:
    // On the 320-point-wide screen: keys 57.78 wide, gaps 8.89, the grid 24.44 from the
    // left and 35.56 from the top; the touch area ends 35.56 from the right and bottom.
    std::shared_ptr<CallKeyboard> makeKeypad() {
        auto keypad = CallKeyboard::initWithFrameAndDelegate({0, 0, 240, 320}, recorder);
        window->addSubview(keypad);
        return keypad;
    }
};

TEST_F(CallKeyboardTest, KeySizeAndFontFollowTheScreenHeight) {
    struct Case {
        double w, h, key, font;
    };
    for (const Case c : {Case{320, 480, 60 * 320 / 360.0, 24}, Case{320, 568, 65 * 320 / 360.0, 30},
                         Case{375, 667, 65 * 375 / 360.0, 30}}) {
        SCOPED_TRACE(c.h);
        platform::Device::setScreen({c.w, c.h, 2});
        auto keypad = CallKeyboard::initWithFrameAndDelegate({0, 0, 240, 320}, recorder);
        EXPECT_NEAR(c.key, keypad->width(), 1e-4);
        EXPECT_NEAR(10 * c.w / 360, keypad->hGap(), 1e-4);
        EXPECT_NEAR((240 - 3 * c.key - 2 * keypad->hGap()) / 2, keypad->hPadding(), 1e-3);
        // Two gaps for four rows: half a gap lower than centred.
        EXPECT_NEAR((320 - 4 * c.key - 2 * keypad->vGap()) / 2, keypad->vPadding(), 1e-3);
        EXPECT_EQ(c.font, keypad->font().pointSize());
    }
}

TEST_F(CallKeyboardTest, HitTestingAtTheBoundaries) {
    auto keypad = makeKeypad();
    struct Case {
        double x, y;
        const char* key;  // "" for none
    };
    const Case cases[] = {
        {24.4, 50, ""},    {24.5, 50, "1"},    // the grid's left edge
        {86.6, 50, "1"},   {86.7, 50, "2"},    // a key plus half a gap, in the gap between columns
        {148.8, 50, "2"},  {148.9, 50, "3"},   //
        {212, 50, "3"},                        // right of the third column: clamped
        {215.5, 50, "3"},  {215.6, 50, ""},    // the touch area's right edge
        {100, 35.5, ""},   {100, 35.6, "2"},   // the top edge
        {100, 97.7, "2"},  {100, 97.8, "5"},   // rows at a key plus half a gap
        {100, 222.2, "8"}, {100, 222.3, "0"},  //
        {100, 284.4, "0"}, {100, 284.5, ""},   // the lowest gap of the bottom keys reports nothing
        {100, 293, ""},    {-5, -5, ""},      {300, 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const auto index = keypad->keyIndexAt({c.x, c.y});
        EXPECT_EQ(c.key, index ? keypad->numbers()[static_cast<size_t>(*index)] : std::string());
    }
}

TEST_F(CallKeyboardTest, ATouchDownReportsOneKeyAndTheFlashFadesInTenSteps) {
    auto keypad = makeKeypad();
    const auto centre = keypad->keyRect(4).center();  // "5"
    const int finger = EventInjector::touchDown(centre);
    EXPECT_EQ(std::vector<std::string>{"tone 5"}, recorder->heard);
    EXPECT_EQ("5", keypad->touchCharacter().value_or(""));
    EXPECT_FLOAT_EQ(1, keypad->colorAlpha());
    EventInjector::touchMove(finger, keypad->keyRect(5).center());  // sliding changes nothing
    advance(1);                                                     // nor does holding
    EXPECT_EQ(std::vector<std::string>{"tone 5"}, recorder->heard);
    EXPECT_FALSE(keypad->isFading());

    EventInjector::touchUp(finger);
    for (int k = 1; k <= CallKeyboard::kFadeSteps; ++k) {
        SCOPED_TRACE(k);
        advance(CallKeyboard::kFadeStep);
        const double alpha = 1 - std::sin(k * std::numbers::pi / 20);
        EXPECT_NEAR(alpha, keypad->colorAlpha(), 1e-6);
        EXPECT_NEAR(alpha, keypad->animateColor().alpha, 1e-6);
        EXPECT_EQ(k == CallKeyboard::kFadeSteps, !keypad->touchCharacter().has_value());
    }
    EXPECT_FALSE(keypad->isFading());
    EXPECT_NEAR(0, keypad->colorAlpha(), 1e-6);
}

TEST_F(CallKeyboardTest, ATouchDuringTheFadeStopsItAndFlashesTheNewKey) {
    auto keypad = makeKeypad();
    EventInjector::touchUp(EventInjector::touchDown(keypad->keyRect(0).center()));
    advance(0.06);
    EXPECT_TRUE(keypad->isFading());
    const int finger = EventInjector::touchDown(keypad->keyRect(11).center());
    EXPECT_FALSE(keypad->isFading());
    EXPECT_EQ("#", keypad->touchCharacter().value_or(""));
    EXPECT_FLOAT_EQ(1, keypad->colorAlpha());
    EventInjector::touchUp(finger);
    advance(0.2);
    EXPECT_EQ((std::vector<std::string>{"tone 1", "tone #"}), recorder->heard);
    EXPECT_FALSE(keypad->touchCharacter());

    // Outside the grid a touch stops a fade and reports nothing; the key keeps its look.
    EventInjector::touchUp(EventInjector::touchDown(keypad->keyRect(9).center()));
    advance(0.04);
    EventInjector::touchDown({2, 2});
    EXPECT_FALSE(keypad->isFading());
    EXPECT_EQ("*", keypad->touchCharacter().value_or(""));
    EXPECT_EQ(3u, recorder->heard.size());
}

}  // namespace
