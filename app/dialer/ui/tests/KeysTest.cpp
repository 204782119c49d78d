// Keys, keypads and the click token, driven by fingers on the device side and the fake clock.
#include <cmath>

#include "app/dialer/ui/CallAndDeleteBar.h"
#include "app/dialer/ui/CallKey.h"
#include "app/dialer/ui/DeleteKey.h"
#include "app/dialer/ui/NumberKey.h"
#include "app/dialer/ui/SpecialKey.h"
#include "app/dialer/ui/tests/PadFixture.h"
#include "app/gesture/ui/pad/PhonePadGestureView.h"
#include "platform/ui/Button.h"

using platform::EventInjector;

namespace {

using KeysTest = PadTest;

// The tolerance lets thirds be written with two decimals: 320 / 3 is 106.666..., given below as
// 106.67.
void expectFrame(const platform::Rect& expected, const platform::Rect& actual, const std::string& what) {
    EXPECT_NEAR(expected.origin.x, actual.origin.x, 0.05) << what;
    EXPECT_NEAR(expected.origin.y, actual.origin.y, 0.05) << what;
    EXPECT_NEAR(expected.size.width, actual.size.width, 0.05) << what;
    EXPECT_NEAR(expected.size.height, actual.size.height, 0.05) << what;
}

TEST_F(KeysTest, T9PadFromTheKeypadFileInAnyEntryOrder) {
    // The second run files the same entries under names that sort the other way round, so a layout
    // that leaned on the order of the dictionary would put keys in the wrong places.
    for (bool reversed : {false, true}) {
        writeKeypadFile(reversed);
        auto pad = addPad(KeypadView::T9);
        auto keys = keysOf(pad);
        ASSERT_EQ(12u, keys.size());
        // Columns are 320 / 3 = 106.67 wide and rows 225 / 4 = 56.25 high, starting 5 points down.
        // Row two is therefore at 5 + 56.25 = 61.25 and row four at 5 + 3 * 56.25 = 173.75.
        expectFrame({106.67, 61.25, 106.67, 56.25}, key(pad, "5")->frame(), "5");
        expectFrame({0, 173.75, 106.67, 56.25}, key(pad, "*")->frame(), "*");
        expectFrame({213.33, 173.75, 106.67, 56.25}, key(pad, "#")->frame(), "#");
        expectFrame({106.67, 173.75, 106.67, 56.25}, key(pad, "0")->frame(), "0");
        // The cast is unchecked, so it relies on the T9 pad building these keys as NumberKey
        // objects.
        EXPECT_EQ("+", std::static_pointer_cast<NumberKey>(key(pad, "0"))->letter);
        EXPECT_EQ("WXYZ", std::static_pointer_cast<NumberKey>(key(pad, "9"))->letter);
        EXPECT_EQ(40, std::static_pointer_cast<NumberKey>(key(pad, "*"))->specialSize);
        pad->removeFromSuperview();
    }
}

TEST_F(KeysTest, PadHeightsAndLetterSizesFollowTheScreen) {
    struct Case {
        double width, height, padHeight, letterSize;
    };
    // The last two cases pin the border: a height of 599 still gets the 225-point pad with size
    // 10, and 600 gets 264 with size 12.
    for (const auto& c : std::vector<Case>{
             {320, 568, 225, 10}, {375, 667, 264, 12}, {414, 736, 270, 12}, {320, 599, 225, 10}, {320, 600, 264, 12}}) {
        // Frames and fonts are worked out from the device's screen at the time of the call, so no
        // pad is needed here.
        platform::Device::setScreen({c.width, c.height, 2});
        auto four = NumberKey::frameForNumber(4);
        // "4" opens the second row. On the 375 by 667 screen it lies at 264 / 4 + 5 = 71 and is
        // 125 wide and 66 high.
        expectFrame({0, c.padHeight / 4 + 5, c.width / 3, c.padHeight / 4}, four, std::to_string(c.height));
        EXPECT_EQ(c.letterSize, NumberKey::letterFont("GHI").size) << c.height;
        EXPECT_EQ(c.letterSize + 4, NumberKey::letterFont("+").size) << c.height;
    }
}

TEST_F(KeysTest, QwertyPadLayoutAndOtherTypes) {
    auto pad = addPad(KeypadView::Qwerty);
    EXPECT_EQ(38u, keysOf(pad).size());
    struct Case {
        std::string key;
        double left, right;
    };
    // "Q" shows the normal width of 32 points. "A" and "L" reach out towards the edges, each
    // stopping one point short, while "*" and "#" go right up to them.
    for (const auto& c :
         std::vector<Case>{{"A", 1, 48}, {"L", 272, 319}, {"*", 0, 48}, {"#", 272, 320}, {"Q", 0, 32}}) {
        auto f = key(pad, c.key)->frame();
        EXPECT_NEAR(c.left, f.origin.x, 1e-9) << c.key;
        EXPECT_NEAR(c.right, f.origin.x + f.size.width, 1e-9) << c.key;
    }
    // Moves the content of "1" down and that of "#" up by the same amount; the glow's centre
    // follows this value too.
    EXPECT_EQ(15, key(pad, "1")->topAdjust);
    EXPECT_EQ(-15, key(pad, "#")->topAdjust);
    EXPECT_TRUE(key(pad, "A")->isA);
    EXPECT_TRUE(key(pad, "#")->isMaxWidth);

    // A type that is neither T9 nor Qwerty gives a pad without subviews, not a null pointer.
    auto none = addPad(7);
    EXPECT_TRUE(none->subviews().empty());
}

TEST_F(KeysTest, TapsLongPressesAndTheirTexts) {
    auto t9 = addPad(KeypadView::T9);
    const auto five = centre(*key(t9, "5"));
    EventInjector::tap(five);
    int finger = EventInjector::touchDown(five);
    hold(0.6);
    EventInjector::touchUp(finger);
    // One "5" for two touches: the quick tap sends it, and the held touch sends nothing, not even
    // on release.
    EXPECT_EQ((std::vector<std::string>{"5"}), owner_->sent);

    owner_->sent.clear();
    for (const char* k : {"0", "*", "#"}) {
        finger = EventInjector::touchDown(centre(*key(t9, k)));
        hold(0.6);
        EXPECT_FALSE(owner_->sent.empty()) << "acts while the finger is down: " << k;
        // Holding on and then letting go must not repeat the action, so each key appears once in
        // the list below.
        hold(1);
        EventInjector::touchUp(finger);
    }
    // The number after "keyboard:" is the layout asked for, 1 from the T9 pad and 0 from the
    // QWERTY pad. The recording owner does not switch pads, so the test goes on with the same one.
    EXPECT_EQ((std::vector<std::string>{"+", "keyboard:1", "paste"}), owner_->sent);

    // Both pads take the same frame, so the old one has to leave before the new one is touched.
    t9->removeFromSuperview();
    auto qwerty = addPad(KeypadView::Qwerty);
    owner_->sent.clear();
    EventInjector::tap(centre(*key(qwerty, "K")));
    for (const char* k : {"*", "#"}) {
        finger = EventInjector::touchDown(centre(*key(qwerty, k)));
        hold(0.7);
        EventInjector::touchUp(finger);
    }
    EXPECT_EQ((std::vector<std::string>{"K", "keyboard:0", "paste"}), owner_->sent);
}

// One key at a time holds the click token. A finger that arrives meanwhile starts neither a click
// nor a long-press timer, but its release still counts once the token is free, so texts arrive in
// the order of release.
TEST_F(KeysTest, ASecondFingerWaitsForTheTokenAndStillTapsOnItsLaterRelease) {
    auto pad = addPad(KeypadView::T9);
    auto one = key(pad, "1"), two = key(pad, "2");
    int first = EventInjector::touchDown(centre(*one));
    int second = EventInjector::touchDown(centre(*two));
    EXPECT_TRUE(one->being_click);
    EXPECT_FALSE(two->being_click);
    EXPECT_FALSE(two->longPressTimerRunning());
    // Shorter than the 0.6 s used for long presses, so the release of "1" still counts as a tap.
    hold(0.3);
    EventInjector::touchUp(first);
    EXPECT_EQ((std::vector<std::string>{"1"}), owner_->sent);
    EventInjector::touchUp(second);
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), owner_->sent);
    // The token has to come back to the whole pad, or later touches would be refused.
    for (auto& k : keysOf(pad)) EXPECT_TRUE(k->clickable) << k->str_number;
}

TEST_F(KeysTest, KeyTonesOnBothPads) {
    AppSettingsModel::appSettings()->setDial_tone(true);
    auto t9 = addPad(KeypadView::T9);
    for (const char* k : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"})
        EventInjector::tap(centre(*key(t9, k)));
    t9->removeFromSuperview();
    auto qwerty = addPad(KeypadView::Qwerty);
    // The QWERTY tones count (index mod 9) + 1: "0" (index 9) sounds like "1".
    for (const char* k : {"#", "*", "0", "9", "A"}) EventInjector::tap(centre(*key(qwerty, k)));
    std::vector<platform::SystemSoundID> ids;
    for (const auto& p : platform::SystemSounds::played()) ids.push_back(p.id);
    // The T9 digits give 1200 plus the digit, then "*" is 1210 and "#" is 1211. On QWERTY "9" has
    // index 8, so 8 mod 9 + 1 = 9 gives 1209, while "0" with index 9 gives 1201.
    EXPECT_EQ((std::vector<platform::SystemSoundID>{1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210,
                                                    1211, 1211, 1210, 1201, 1209, 1203}),
              ids);

    // Empties the record of the 17 tones above, so the check below sees just the tap made with
    // tones off.
    platform::SystemSounds::clearRecord();
    AppSettingsModel::appSettings()->setDial_tone(false);
    EventInjector::tap(centre(*key(qwerty, "#")));
    EXPECT_TRUE(platform::SystemSounds::played().empty());
}

// A gesture layer that says the pad was already in gesture mode.
class DrawingLayer : public GesturePadKeyDelegate {
public:
    bool preGesturePadState() const override { return pre; }
    bool isGestureMode() const override { return drawing; }
    // pre answers for the moment a touch begins, drawing for a gesture under way. Tests change
    // them directly, and the keys see the new values because they ask the same shared layer.
    bool pre = true, drawing = false;
};

TEST_F(KeysTest, GestureModeTakesTouchesAwayFromTheKeys) {
    auto pad = addPad(KeypadView::T9);
    auto layer = std::make_shared<DrawingLayer>();
    for (auto& k : keysOf(pad)) k->setGestureDelegate(layer);
    auto seven = key(pad, "7");
    int finger = EventInjector::touchDown(centre(*seven));
    EXPECT_FALSE(seven->being_click);
    // The refused touch never took the token, so the other keys stay open.
    EXPECT_TRUE(key(pad, "8")->clickable);
    EventInjector::touchUp(finger);
    EXPECT_TRUE(owner_->sent.empty());

    // A touch that turns into a gesture gives the token back; its long press does nothing.
    layer->pre = false;
    auto zero = key(pad, "0");
    finger = EventInjector::touchDown(centre(*zero));
    EXPECT_TRUE(zero->being_click);
    // The mode changes under a finger that is already down; the key learns of it with the next
    // move.
    layer->drawing = true;
    // 40 points sideways is still inside "0", whose half width is about 53, so it is the gesture
    // and not leaving the key that frees the token.
    EventInjector::touchMove(finger, {centre(*zero).x + 40, centre(*zero).y});
    EXPECT_TRUE(key(pad, "8")->clickable);
    hold(0.7);
    EventInjector::touchUp(finger);
    EXPECT_TRUE(owner_->sent.empty());
}

TEST_F(KeysTest, TheBarsDeleteKeyAndCallKey) {
    auto page = std::make_shared<RecordingOwner>();
    auto bar = CallAndDeleteBar::initCallAndDeleteBarWithFrame({0, 468, 320, 50});
    bar->setM_delegate(page);
    window_->addSubview(bar);
    // The bar starts hidden while the input is empty, and here it has to be touchable.
    bar->setHidden(false);
    auto del = bar->key_del();
    const auto down = centre(*del);
    struct Case {
        double dx;
        std::string sent;
    };
    // The border lies between 65 and 66 points left of the key's centre: at 65 the release deletes
    // one character, at 66 everything. Moving 30 to the right still deletes one.
    for (const auto& c : std::vector<Case>{{-66, "deleteAll"}, {-65, "delete"}, {30, "delete"}}) {
        page->sent.clear();
        int finger = EventInjector::touchDown(down);
        EventInjector::touchMove(finger, {down.x + c.dx, down.y});
        EventInjector::touchUp(finger);
        EXPECT_EQ((std::vector<std::string>{c.sent}), page->sent) << c.dx;
    }
    page->sent.clear();
    int finger = EventInjector::touchDown(down);
    hold(0.6);
    EventInjector::touchUp(finger);
    // The held key clears the whole input, and its release adds no single delete.
    EXPECT_EQ((std::vector<std::string>{"deleteAll"}), page->sent);

    model_->setInput_number("1a3Z");
    EventInjector::tap(centre(*bar->key_call()));
    // Letters are dialled as their keypad digits, in either case: "a" becomes 2 and "Z" becomes 9,
    // so "1a3Z" goes out as 1239.
    EXPECT_EQ(std::vector<std::string>{"1239"}, dialled());
    EXPECT_EQ(-1, calledPerson());
    EXPECT_EQ("CallKey", ZVCallActionController::currentCallSource());
    finger = EventInjector::touchDown(centre(*bar->key_call()));
    hold(0.6);
    EventInjector::touchUp(finger);
    model_->setInput_number("");
    EventInjector::tap(centre(*bar->key_call()));
    // Still the one call from the first tap: neither the long press nor the tap with an empty
    // input dialled.
    EXPECT_EQ(1u, dialled().size());
}

TEST_F(KeysTest, TheBarFollowsTheInputAndTogglesThePad) {
    auto bar = CallAndDeleteBar::initCallAndDeleteBarWithFrame({0, 468, 320, 50});
    window_->addSubview(bar);
    EXPECT_TRUE(bar->isHidden());
    model_->setInputNumber("1");
    EXPECT_FALSE(bar->isHidden());
    model_->setInputNumber("");
    // Setting the empty input again must leave the bar hidden; a bar that flipped its state on
    // each change would reappear here.
    model_->setInputNumber("");
    EXPECT_TRUE(bar->isHidden());

    model_->setInputNumber("12");
    // Drops what typing has posted, so the list below holds just the results of the two taps.
    posted_.clear();
    // The button is selected while the pad is shown, and it must stay in step with the model's
    // phonepad_show through both taps.
    EXPECT_TRUE(bar->key_pad()->isSelected());
    EventInjector::tap(centre(*bar->key_pad()));
    EXPECT_FALSE(model_->phonepad_show());
    EXPECT_FALSE(bar->key_pad()->isSelected());
    EventInjector::tap(centre(*bar->key_pad()));
    EXPECT_TRUE(model_->phonepad_show());
    EXPECT_TRUE(bar->key_pad()->isSelected());
    // Each tap posts two names in a fixed order: first the pad's hide or show, then the button
    // click.
    EXPECT_EQ((std::vector<std::string>{N_PHONE_PAD_HIDE, N_HINT_BUTTON_CLICK, N_PHONE_PAD_SHOW, N_HINT_BUTTON_CLICK}),
              postedNames());
}

}  // namespace
