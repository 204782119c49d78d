/*
 * Drives two alert views through injected taps, typing and notifications, and checks what their
 * delegates receive and when the views close. The fixture gives each test a fresh key window and
 * afterwards clears alerts, focus and keyboard, which live outside that window.
 */
#include <gtest/gtest.h>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/uikit/controls/BlockUserView.h"
#include "app/uikit/sheets/FennickAlertView.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using platform::EventInjector;

namespace {

// Builds on SkinTest, whose SetUp runs before the window is made and whose TearDown runs after it
// is released.
class AlertViewsTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Panels left open by a failed test are closed without callbacks, so no delegate is called
        // during cleanup.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        if (auto f = platform::Responder::currentFirstResponder()) f->resignFirstResponder();
        platform::Keyboard::shared().reset();
        window.reset();
        SkinTest::TearDown();
    }
    // Gives the view's centre in the coordinates that EventInjector::tap takes.
    static platform::Point centerOf(const platform::View& v) {
        return v.convertPointToView(v.bounds().center(), nullptr);
    }
    std::shared_ptr<platform::Window> window;
};

// Checks the limit from both sides: six characters leave the confirm button disabled and the
// seventh enables it. The press must then deliver the text once, take the alert out of the window
// and give up the focus.
TEST_F(AlertViewsTest, FennickAlertViewEnablesConfirmAtSevenCharactersAndHandsOverTheText) {
    struct Delegate : FennickAlertViewProtocol {
        std::string text;
        int presses = 0;
        void pressOnFennickTextAlertView(const std::string& t) override {
            text = t;
            ++presses;
        }
    };
    auto d = std::make_shared<Delegate>();
    auto alert = FennickAlertView::initWithFrame({25, 150, 270, 200}, nullptr, "Number", "Enter it", d,
                                                 std::string("Cancel"), {"OK"}, std::string("phone"));
    window->addSubview(alert);
    ASSERT_EQ(2u, alert->buttons().size());
    // The second button fills the right half of the 270-point width, from 135, and the last 40 of
    // the 200 points in height.
    EXPECT_EQ((platform::Rect{135, 160, 135, 40}), alert->buttons()[1]->frame());
    auto ok = alert->buttons()[1];
    EXPECT_FALSE(ok->isEnabled());
    alert->textField()->becomeFirstResponder();
    EventInjector::typeText("123456");
    EXPECT_FALSE(ok->isEnabled());
    EventInjector::typeText("7");
    EXPECT_TRUE(ok->isEnabled());
    EventInjector::tap(centerOf(*ok));
    EXPECT_EQ(1, d->presses);
    EXPECT_EQ("1234567", d->text);
    EXPECT_EQ(nullptr, alert->superview());
    EXPECT_FALSE(alert->textField()->isFirstResponder());
}

// Two ways of closing are told apart: the Cancel button reports to the delegate, while going to
// the background closes the view silently.
TEST_F(AlertViewsTest, BlockUserViewCancelsAndClosesOnBackground) {
    struct Delegate : BlockUserViewDelegate {
        int cancels = 0;
        void blockUserViewDidCancel(BlockUserView&) override { ++cancels; }
    };
    auto d = std::make_shared<Delegate>();
    auto v = BlockUserView::initWithMessage(std::nullopt, d);
    EXPECT_EQ(platform::L("Uploading changes..."), v->title());
    v->show();
    EXPECT_TRUE(v->spinner()->isAnimating());
    EventInjector::tapAlertButton(platform::L("Cancel"));
    EXPECT_EQ(1, d->cancels);
    EXPECT_FALSE(v->isVisible());
    v->show();
    platform::NotificationCenter::defaultCenter().post(N_APP_DID_ENTER_BACKGROUND);
    // Due timers run before the check, so a close that is deferred by the notification still
    // counts.
    EventInjector::runDueTimers();
    EXPECT_FALSE(v->isVisible());
    // Still 1 from the first round, so the background close was not reported as a cancel.
    EXPECT_EQ(1, d->cancels);
}

}  // namespace
