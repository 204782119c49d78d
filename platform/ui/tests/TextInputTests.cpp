/*
 * Checks text entry from end to end: an injected tap or key reaches the focused text field, the
 * field asks its delegate, and the keyboard announces itself through notifications. The fixture
 * records those notifications and the recorder logs the delegate calls in order, so a test can
 * compare whole sequences rather than single flags. Focus and the keyboard are shared by the
 * process, which is why the fixture clears them around a test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"

using namespace platform;

namespace {

class FieldRecorder : public TextFieldDelegate {
public:
    std::vector<std::string> calls;
    bool refuseDigitsAfter = false;
    size_t limit = 100;
    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    // Lengths and ranges count UTF-16 units, so the length after the change is known before it is
    // made. With a limit of 3 and "123" in the field, typing "4" gives 3 - 0 + 1 = 4 and is
    // refused.
    bool textFieldShouldChangeCharactersInRange(TextField& f, text::Range r, const std::string& s) override {
        calls.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
        return text::utf16Length(f.text()) - r.length + text::utf16Length(s) <= limit;
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("return");
        return true;
    }
};

class TextInputTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Keyboard::shared().reset();
        token = NotificationCenter::defaultCenter().addObserver(nullptr, "", nullptr, [this](const Notification& n) {
            // rfind from position 0 can match at the start alone, so this is a prefix test. A name
            // and its end frame are pushed together, which keeps notes and frames in step.
            if (n.name.rfind("Keyboard", 0) == 0) {
                notes.push_back(n.name);
                frames.push_back(Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameEndKey));
            }
        });
    }
    void TearDown() override {
        // The observer goes first: its lambda holds this fixture, and giving up focus below can
        // hide the keyboard and post again.
        NotificationCenter::defaultCenter().removeObserverToken(token);
        if (auto f = Responder::currentFirstResponder()) f->resignFirstResponder();
        Keyboard::shared().reset();
        UITest::TearDown();
    }
    NotificationCenter::Token token = 0;
    std::vector<std::string> notes;
    std::vector<Rect> frames;
};

TEST_F(TextInputTest, TypedTextReachesFieldThroughItsDelegateWithKeyboardNotifications) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    auto rec = std::make_shared<FieldRecorder>();
    field->setDelegate(rec);
    int changed = 0;
    field->addEditingChangedHandler([&](TextField&) { ++changed; });
    window->addSubview(field);

    EXPECT_FALSE(EventInjector::typeText("x"));  // no keyboard yet
    EventInjector::tap({50, 115});
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ((std::vector<std::string>{"KeyboardWillShowNotification", "KeyboardDidShowNotification"}), notes);
    EXPECT_EQ((Rect{0, 568 - 216, 320, 216}), frames.back());

    EXPECT_TRUE(EventInjector::typeText("ab"));
    EXPECT_TRUE(EventInjector::pressDeleteKey());
    EXPECT_TRUE(EventInjector::pressReturnKey());
    EXPECT_EQ("a", field->text());
    // Two insertions and one deletion make three changes; the return key reaches the delegate but
    // alters no text.
    EXPECT_EQ(3, changed);
    EXPECT_EQ((std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 'a'", "change 1,0 'b'", "change 1,1 ''",
                                        "return"}),
              rec->calls);

    field->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ("KeyboardDidHideNotification", notes.back());
    // The hidden keyboard keeps its size and ends with its top at 568, the bottom edge of the
    // screen.
    EXPECT_EQ((Rect{0, 568, 320, 216}), frames.back());
    EXPECT_EQ("didEnd", rec->calls.back());
}

TEST_F(TextInputTest, DelegateCanRefuseAChangeAndCodeSetsTextWithoutAsking) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    auto rec = std::make_shared<FieldRecorder>();
    rec->limit = 3;
    field->setDelegate(rec);
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EventInjector::typeText("12345");
    EXPECT_EQ("123", field->text());
    rec->calls.clear();
    // Two characters of one UTF-16 unit each, so the caret is expected after them at 2.
    field->setText("电话");
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ((text::Range{2, 0}), field->selectedRange());
    field->setSelectedRange({0, 0});
    rec->limit = 100;
    EventInjector::typeText("x");
    EXPECT_EQ("x电话", field->text());
}

TEST_F(TextInputTest, MovingBetweenFieldsKeepsTheKeyboardUp) {
    auto a = std::make_shared<TextField>(Rect{0, 0, 100, 30});
    auto b = std::make_shared<TextField>(Rect{0, 40, 100, 30});
    window->addSubview(a);
    window->addSubview(b);
    a->becomeFirstResponder();
    // Drops what the first field's focus posted, so that anything found in notes comes from the
    // move.
    notes.clear();
    b->becomeFirstResponder();
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    EventInjector::typeText("z");
    EXPECT_EQ("", a->text());
    EXPECT_EQ("z", b->text());
}

TEST_F(TextInputTest, DestroyedFirstResponderLeavesNoDanglingFocus) {
    {
        auto a = std::make_shared<TextField>(Rect{0, 0, 100, 30});
        window->addSubview(a);
        a->becomeFirstResponder();
        // Removed while still first responder; the local pointer keeps the field alive until the
        // scope closes, so the checks below cover both steps.
        a->removeFromSuperview();
    }
    EXPECT_EQ(nullptr, Responder::currentFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ("KeyboardDidHideNotification", notes.back());
    EXPECT_FALSE(EventInjector::typeText("1"));
}

}  // namespace
