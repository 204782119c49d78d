// The root page with the application's own dial-pad page in its middle tab.
#include "app/dialer/ui/DialerSearchResultViewController.h"
#include "app/localservices/ui/tab/testing/FakeLocalServicesTabClient.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/dialer/ui/DialerViewController.h"
#include "app/dialer/ui/tests/PadFixture.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

// The root page here holds the real dial-pad page, so what happens on leaving the tab can be read
// from that page's own filter. hideBars_ counts the N_GESTURE_HIDE_UNREGN_BAR posts.
class RootDialPageTest : public PadTest {
public:
    FakeAppContext appContext_;
    FakeLocalServicesTabClient localServicesTab_;

protected:
    void SetUp() override {
        PadTest::SetUp();
        model_->loadInitialData();
        appDelegate_ = std::make_shared<ZuviDialerAppDelegate>();
        // Set before the root page is made, so that the test's one N_CALL_LOG_LIST_CHANGED is
        // enough to unlock the tab bar.
        StartupState::setDataInitialized(true);
        platform::Application::sharedApplication().setDelegate(appDelegate_);
        platform::NotificationCenter::defaultCenter().addObserver(
            this, N_GESTURE_HIDE_UNREGN_BAR, nullptr, [this](const platform::Notification&) { ++hideBars_; });
        root_ = std::make_shared<RootScrollViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        nav_->setNavigationBarHidden(true);
        appContext_.navigation = nav_;
        window_->setRootViewController(nav_);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    void TearDown() override {
        // The observer block captures this, so it has to go before the fixture does.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        // The window lets go of the stack before nav_ and root_ are dropped, and the pump then
        // runs what is still queued while the delegate is in place.
        window_->setRootViewController(nullptr);
        nav_.reset();
        root_.reset();
        ASSERT_TRUE(platform::pumpUntilIdle());
        platform::Application::sharedApplication().setDelegate(nullptr);
        StartupState::setDataInitialized(false);
        PadTest::TearDown();
    }

    std::shared_ptr<ZuviDialerAppDelegate> appDelegate_;
    std::shared_ptr<RootScrollViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    int hideBars_ = 0;
};

TEST_F(RootDialPageTest, LeavingTheDialPadResetsItsFilterComingBackLeavesIt) {
    auto dial = std::dynamic_pointer_cast<DialerViewController>(root_->dialViewController());
    ASSERT_TRUE(dial);
    EXPECT_EQ(root_, dial->parent());
    EXPECT_TRUE(root_->isPageLoaded(1));
    // The start-up data flag is already set, so this list is the last event the bar waits for. The
    // pages are put in place from the queue, hence the pump before the lock is read.
    platform::NotificationCenter::defaultCenter().post(N_CALL_LOG_LIST_CHANGED);
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_FALSE(root_->isTabBarLocked());

    dial->onClickFilter(2);
    root_->selectTabIndex(2);
    EXPECT_EQ(2, root_->getSelectedControllerIndex());
    EXPECT_EQ(0, dial->filterType());
    EXPECT_EQ(1, hideBars_);

    // Going from 2 to 0 passes by the dial pad but still posts the hide, which makes hideBars_ 2.
    // Filter 3 is then set with the dial pad out of sight, so arriving there has to leave it at 3
    // and post nothing.
    root_->selectTabIndex(0);
    dial->onClickFilter(3);
    root_->selectTabIndex(1);
    EXPECT_EQ(1, root_->getSelectedControllerIndex());
    EXPECT_EQ(3, dial->filterType());
    EXPECT_EQ(2, hideBars_);  // only on leaving the dial pad (and moving between other tabs)
}

}  // namespace
