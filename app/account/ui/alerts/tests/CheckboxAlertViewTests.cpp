/*
 * Checks the alert from the outside: it is shown through showAlertTitle, then closed by injected
 * taps or a posted notification, and the tests look at its superview, its frames and the stored
 * flag. The fixture gives each test a temporary device, a fake clock and a visible window, which
 * has to exist before show is called.
 */
#include <gtest/gtest.h>

#include "app/account/ui/alerts/CheckboxAlertView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/controls/ZVButton.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::EventInjector;

namespace {

class CheckboxAlertViewTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        makeWindow();
    }
    // Undoes SetUp in reverse order, so the window is let go before the clock and the device are
    // reset.
    void TearDown() override {
        window.reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Takes its size from the current main screen, so a test that changes the screen must call
    // this again afterwards.
    void makeWindow() {
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    // Relies on the alert being the last subview, which is the topmost one. The cast gives null if
    // something else is on top, and back() needs a window with at least one subview.
    std::shared_ptr<CheckboxAlertView> show(const std::string& key) {
        CheckboxAlertView::showAlertTitle("今日获得 10 分钟", key);
        return std::dynamic_pointer_cast<CheckboxAlertView>(window->subviews().back());
    }
    // A null target converts to window coordinates, which is what the tap is given.
    static platform::Point centerOf(const platform::View& v) {
        return v.convertPointToView(v.bounds().center(), nullptr);
    }
    std::shared_ptr<platform::Window> window;
};

TEST_F(CheckboxAlertViewTest, GoesOnTopOfTheFirstWindowAndNowhereWithoutOne) {
    // This view goes in first, so finding the alert last shows that it was put above existing
    // content.
    auto other = std::make_shared<platform::View>(platform::Rect{0, 0, 10, 10});
    window->addSubview(other);
    auto alert = show("K");
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("K", alert->key());
    alert->removeFromSuperview();

    // Dropping the fixture's window is meant to empty the application's list; the assertion makes
    // sure the call below really runs without a window.
    window.reset();
    ASSERT_TRUE(platform::Application::sharedApplication().windows().empty());
    CheckboxAlertView::showAlertTitle("今日获得 10 分钟", "K");  // nothing to put it on
}

TEST_F(CheckboxAlertViewTest, DoNotShowAgainStoresTheKeyAndCloses) {
    // The key has to be a catalogue entry here, because the left button stores nothing for an
    // unknown one.
    auto alert = show("TASK_BONUS_DAILY_ALERT");
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("今日获得 10 分钟", alert->titleLabel()->text());
    EXPECT_EQ("恭喜您获得今日启动奖励", alert->subLabel()->text());
    EXPECT_EQ("不再弹框", alert->leftButton()->title()->text());
    EXPECT_EQ("关闭", alert->sureButton()->title()->text());
    EventInjector::tap(centerOf(*alert->leftButton()));
    // Reading back through UserDefaultsManager shows that the value written by way of the
    // catalogue reaches ordinary readers.
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("TASK_BONUS_DAILY_ALERT"));
    EXPECT_EQ(nullptr, alert->superview());
}

TEST_F(CheckboxAlertViewTest, CloseAndBackgroundCloseWithoutStoring) {
    auto alert = show("TASK_BONUS_DAILY_ALERT");
    EventInjector::tap(centerOf(*alert->sureButton()));
    EXPECT_EQ(nullptr, alert->superview());
    // Each show makes a new alert, so the second way of closing is tried on a fresh one. The flag
    // check at the end covers both.
    alert = show("TASK_BONUS_DAILY_ALERT");
    platform::NotificationCenter::defaultCenter().post(N_APP_DID_ENTER_BACKGROUND);
    EXPECT_EQ(nullptr, alert->superview());
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("TASK_BONUS_DAILY_ALERT"));
}

TEST_F(CheckboxAlertViewTest, BoxGrowsOnScreensWiderThan320) {
    struct Case {
        double width, height, boxW, boxH;
    };
    // The second case is the first times 1.1: 280 becomes 308 and 197 becomes 216.7. The boxes
    // should start at (20, 185.5) and (33.5, 225.15).
    for (const Case& c : {Case{320, 568, 280, 197}, Case{375, 667, 308, 216.7}}) {
        platform::Device::setScreen({c.width, c.height, 2});
        makeWindow();
        auto alert = show("K");
        auto box = alert->boxView()->frame();
        EXPECT_EQ((platform::Rect{0, 0, c.width, c.height}), alert->frame());
        // The factor 1.1 has no exact binary form, so sizes are compared with a tolerance.
        EXPECT_NEAR(c.boxW, box.size.width, 1e-9);
        EXPECT_NEAR(c.boxH, box.size.height, 1e-9);
        EXPECT_NEAR((c.width - c.boxW) / 2, box.origin.x, 1e-9);
        EXPECT_NEAR((c.height - c.boxH) / 2, box.origin.y, 1e-9);
        EXPECT_DOUBLE_EQ(4, alert->boxView()->cornerRadius());
    }
}

}  // namespace
