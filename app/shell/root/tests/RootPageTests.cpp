/*
 * Drives a real root page in a window and checks how its tabs load, switch and tidy up, and what
 * its tab bar shows and records. SetUp resets the shared state and installs a fake clock; show()
 * then builds the page, and unlock() sends the start-up events that make all three tabs usable.
 * Actions go in as injected taps, direct calls or broadcasts. Results are read from the page, the
 * stored defaults, and pageViews_ and posted_, which the sink and the observers fill. Page loading
 * is queued, so a pump has to run between the event and the check.
 */
#include <gtest/gtest.h>

#include <optional>
#include "app/localservices/ui/tab/testing/FakeLocalServicesTabClient.h"
#include "app/shell/root/testing/ScopedRootPageViewSink.h"
#include "app/shell/root/testing/ScopedRootTabPages.h"
#include "app/uikit/testing/FakeAppContext.h"

#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/DialerNotifications.h"
#include "app/dialer/ui/DialerSearchResultViewController.h"
#include "app/dialer/PhonePadModel.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/gesture/GestureModel.h"
#include "app/shell/root/RootNotifications.h"
#include "app/shell/root/RootScrollView.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/shell/root/RootTabBar.h"
#include "app/contactlist/ui/ContactViewController.h"
#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/localservices/ui/tab/YellowPageMainTabController.h"
#include "app/account/ui/alerts/CheckboxAlertView.h"
#include "app/uikit/sheets/Toast.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"

using platform::NotificationCenter;

namespace {

// A record as the sink receives it, less the GMT offset, which these tests do not compare.
struct PageView {
    std::string page;
    int32_t in, out;
};

}  // namespace

class RootPageTest : public TempDeviceTest {
public:
    FakeAppContext appContext_;
    FakeLocalServicesTabClient localServicesTab_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Installed before any page is made, so that every time a page notes is one the test can
        // work out, such as t0 + 30 for a page view.
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        // Process-wide state is reset here as well as in TearDown, so a test does not depend on
        // what ran before it in the same process.
        platform::Application::sharedApplication().resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        PhonePadModel::resetSharedForTesting();
        GestureModel::resetForTesting();
        appDelegate_ = std::make_shared<ZuviDialerAppDelegate>();
        platform::Application::sharedApplication().setDelegate(appDelegate_);
        // The tab bar makes its contact badge only with this on; BadgeCountsProductUsers turns it
        // off before show().
        UserDefaultsManager::setBoolValueForKey(true, "CONTACT_ACCESSIBILITY");
        // The local-services tab's requests find no server.
        AppConfiguration::setLocalServicesServerBase("https://127.0.0.1:9");
        AppConfiguration::setSearchServiceBase("https://127.0.0.1:9");
        // The lambda writes to pageViews_ through this, so TearDown ends the exchange only after
        // the page is gone and the queue has run dry.
        pageViewSink_.emplace([this](const std::string& page, int32_t in, int32_t out, int32_t) {
            pageViews_.push_back({page, in, out});
        });
        // One list takes both names, so posted_ also shows the order in which they were sent.
        for (const char* name : {N_GESTURE_HIDE_UNREGN_BAR, N_SELECTED_YELLOWPAGE})
            NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const platform::Notification& n) { posted_.push_back(n.name); });
    }
    void TearDown() override {
        // Work still queued may use the page, so it runs before anything is taken apart.
        EXPECT_TRUE(platform::pumpUntilIdle());
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        NotificationCenter::defaultCenter().removeObserver(this);
        // window_ is null when the test ended before show() made it.
        if (window_) window_->setHidden(true);
        // Released from the outside in: the window holds the navigation controller, which holds
        // the root page.
        window_.reset();
        nav_.reset();
        root_.reset();
        // A second pass, for work queued while the views were going away; it has to run before the
        // shared models and the clock are reset below.
        EXPECT_TRUE(platform::pumpUntilIdle());
        pageViewSink_.reset();
        PhonePadModel::resetSharedForTesting();
        GestureModel::resetForTesting();
        platform::Application::sharedApplication().resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        AppConfiguration::resetToDefaults();
        platform::Clock::install(nullptr);
        StartupState::setDataInitialized(false);
        TempDeviceTest::TearDown();
    }

    // The root page in a window, as the launch makes it; the dial tab a plain page. Without
    // `pump`, only what the first frame draws has run.
    void show(bool pump = true) {
        // A new page for each call, because a test may call show() several times. The maker and
        // the tidy check read dialPage_ when they run, so they see the current one.
        dialPage_ = std::make_shared<platform::ViewController>();
        root_page::TabPages pages;
        pages.dial = [this] { return dialPage_; };
        pages.dialTidy = [this](platform::ViewController& page) {
            EXPECT_EQ(dialPage_.get(), &page);
            ++dialTidies_;
        };
        // The exchange of an earlier show() has to end before the next begins. If the two
        // overlapped, the old one would put its saved pages back over the new ones when it ended.
        tabPages_.reset();
        tabPages_.emplace(std::move(pages));
        root_ = std::make_shared<RootScrollViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        nav_->setNavigationBarHidden(true);
        appContext_.navigation = nav_;
        // The window takes its size from the device at this moment, so a test that wants another
        // width sets the screen before calling show().
        const auto screen = platform::Device::screen();
        window_ = std::make_shared<platform::Window>(platform::Rect{0, 0, screen.width, screen.height});
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        if (pump) ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Both start-up events, leaving every page loaded and the bar usable.
    void unlock() {
        // Only the flag is set, without N_INITIAL_DATA_COMPLETED: the first list finds the data
        // ready and brings the contacts page along with local services.
        StartupState::setDataInitialized(true);
        NotificationCenter::defaultCenter().post(N_CALL_LOG_LIST_CHANGED);
        ASSERT_TRUE(platform::pumpUntilIdle());
        ASSERT_FALSE(root_->isTabBarLocked());
    }
    // A tap on the tab's button, through the window.
    void tapTab(int index) {
        auto button = root_->tabBar()->buttons().at(static_cast<size_t>(index));
        const auto f = button->frame();
        // Aims at the middle of the button's width, 25 points below its top. The third button of a
        // 320-point bar starts at 240 and is 80 wide, so the tap lands at x = 280. The point goes
        // from bar to window to screen coordinates, since the injector takes screen points.
        const auto p = root_->tabBar()->convertPointToView({f.origin.x + f.size.width / 2, f.origin.y + 25}, nullptr);
        platform::EventInjector::tap(window_->convertPointToScreen(p));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    int selected() const { return root_->getSelectedControllerIndex(); }
    // Usable before the page is loaded: the controller is in its slot from the start and only its
    // view comes later. Null if the slot holds another type.
    std::shared_ptr<ContactViewController> contactsPage() const {
        return std::dynamic_pointer_cast<ContactViewController>(root_->viewControllers()[0].viewController);
    }
    std::shared_ptr<YellowPageMainTabController> yellowPage() const {
        return std::dynamic_pointer_cast<YellowPageMainTabController>(root_->viewControllers()[2].viewController);
    }
    // Pumps after moving the clock, so that timers which have come due run before the caller
    // checks their effect.
    void advance(double seconds) {
        clock_->advance(platform::Duration(seconds));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate_;
    std::shared_ptr<platform::ViewController> dialPage_;
    std::optional<ScopedRootTabPages> tabPages_;  // before the page: it outlives it
    std::optional<ScopedRootPageViewSink> pageViewSink_;
    std::shared_ptr<RootScrollViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<platform::Window> window_;
    // Neither this nor posted_ is cleared during a test, so the checks compare everything gathered
    // since SetUp.
    std::vector<PageView> pageViews_;
    std::vector<std::string> posted_;
    int dialTidies_ = 0;
};

// Local services need only the first list, while contacts need the list and the start-up data. The
// bar stays locked until both have come.
TEST_F(RootPageTest, PagesArriveWithTheFirstListAndTheStartUpDataInEitherOrder) {
    for (bool dataFirst : {false, true}) {
        SCOPED_TRACE(dataFirst);
        // The first round leaves the flag set, so it is cleared for the second.
        StartupState::setDataInitialized(false);
        show();
        EXPECT_TRUE(root_->isPageLoaded(1));
        EXPECT_FALSE(root_->isPageLoaded(0));
        EXPECT_FALSE(root_->isPageLoaded(2));
        EXPECT_TRUE(root_->isTabBarLocked());
        // Taps on the covered bar reach nothing.
        tapTab(0);
        EXPECT_EQ(1, selected());

        // With the data first, the contacts page is still not in place after its broadcast; it
        // comes with the list below.
        if (dataFirst) {
            StartupState::setDataInitialized(true);
            NotificationCenter::defaultCenter().post(N_INITIAL_DATA_COMPLETED);
            EXPECT_FALSE(root_->isPageLoaded(0));
        }
        NotificationCenter::defaultCenter().post(N_CALL_LOG_LIST_CHANGED);
        // Queued, never inside the post.
        EXPECT_FALSE(root_->isPageLoaded(2));
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_TRUE(root_->isPageLoaded(2));
        // Without the data the list brings only local services, so contacts are missing and the
        // bar is still locked.
        EXPECT_EQ(dataFirst, root_->isPageLoaded(0));
        EXPECT_EQ(!dataFirst, root_->isTabBarLocked());
        if (!dataFirst) {
            // The start-up data ends on its own thread, which waits for the page.
            StartupState::setDataInitialized(true);
            bool posted = false;
            // The main thread has to pump while the other thread is inside post(). Waiting for
            // that thread instead would leave each waiting for the other.
            platform::Thread::detach([&posted] {
                NotificationCenter::defaultCenter().post(N_INITIAL_DATA_COMPLETED);
                posted = true;  // after the main thread put the page in place
            });
            ASSERT_TRUE(platform::pumpUntilIdle());
            EXPECT_TRUE(posted);
            EXPECT_TRUE(root_->isPageLoaded(0));
        }
        EXPECT_FALSE(root_->isTabBarLocked());
        // contactViewController() gives the list inside the contacts page, not the controller in
        // the tab's slot.
        EXPECT_EQ(root_->contactViewController(), contactsPage()->all_controller());
        tapTab(0);
        EXPECT_EQ(0, selected());
        // The next round makes its own window, so this one is put away first.
        window_->setHidden(true);
    }
}

TEST_F(RootPageTest, TheFirstFrameBuildsOnlyTheDialPadAndLocalServicesFollowOffScreen) {
    // Stops before the main queue runs, the only point at which the local-services view can be
    // seen not yet built.
    show(false);
    EXPECT_TRUE(root_->isPageLoaded(1));
    EXPECT_FALSE(contactsPage()->isViewLoaded());
    EXPECT_FALSE(yellowPage()->isViewLoaded());
    // The main queue's next pass builds the local-services page where it will lie, outside
    // the paging view until the first list.
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_TRUE(yellowPage()->isViewLoaded());
    // Two screen widths of 320, the place of page 2. Having a view is not the same as being
    // loaded: isPageLoaded(2) stays false until the view goes into the paging view.
    EXPECT_EQ(640, yellowPage()->view()->frame().origin.x);
    EXPECT_FALSE(root_->isPageLoaded(2));
    EXPECT_FALSE(contactsPage()->isViewLoaded());
    EXPECT_FALSE(yellowPage()->displayed());
}

TEST_F(RootPageTest, LocalServicesChosenBeforeTheirPageIsBuiltShowTheirFirstDisplay) {
    show(false);
    // A direct call, because taps on the bar reach nothing before the start-up events. The page
    // has no view yet, so its first display has to be made up for once the queue has built it.
    root_->selectTabIndex(2);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2, selected());
    EXPECT_TRUE(yellowPage()->displayed());
    EXPECT_GT(yellowPage()->loadTime(), 0);
    EXPECT_EQ(640, root_->rootView()->contentOffset().x);
}

TEST_F(RootPageTest, RepeatedListsLeaveThreePagesEachOnce) {
    show();
    unlock();
    // unlock() has already placed the pages, so these four broadcasts must find nothing left to
    // add.
    for (int i = 0; i < 3; ++i) NotificationCenter::defaultCenter().post(N_CALL_LOG_LIST_CHANGED);
    NotificationCenter::defaultCenter().post(N_INITIAL_DATA_COMPLETED);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(3u, root_->childViewControllers().size());
    for (const auto& tab : root_->viewControllers()) {
        // Counts by identity, each match adding 1: a result of 0 means the page is missing and 2
        // that it was added twice.
        int inPagingView = 0;
        for (const auto& v : root_->rootView()->subviews()) inPagingView += v == tab.viewController->view();
        EXPECT_EQ(1, inPagingView);
    }
    // Page i lies at x = i·W.
    EXPECT_EQ(640, root_->viewControllers()[2].viewController->view()->frame().origin.x);
}

TEST_F(RootPageTest, TabSwitchesTidyTheLeftPages) {
    show();
    unlock();
    auto all = root_->contactViewController();
    auto filter = root_->filterViewController();
    ASSERT_TRUE(all && filter);
    // The filter list is the contacts list's own result view, so both belong to the page tidied
    // below.
    EXPECT_EQ(all->contactsDisplayViewWithNoAZScrollist(), filter);
    // The contacts page's operation sheet is open.
    contactsPage()->onClickOperateButton();
    ASSERT_TRUE(contactsPage()->pullDownSheet()->superview());

    // Dial pad to local services: the filter is reset and the gesture bar hidden.
    tapTab(2);
    EXPECT_EQ(2, selected());
    EXPECT_EQ(1, dialTidies_);
    EXPECT_TRUE(yellowPage()->displayed());
    // Kept for the reselection below. The clock moves on by a second before that tap, so a second
    // display would give a different load time.
    const int32_t loaded = yellowPage()->loadTime();
    EXPECT_GT(loaded, 0);
    // Comparing the whole list also shows that show() and unlock() sent neither broadcast, and
    // that the hide comes before the selection.
    EXPECT_EQ((std::vector<std::string>{N_GESTURE_HIDE_UNREGN_BAR, N_SELECTED_YELLOWPAGE}), posted_);
    // Its sheet closes.
    EXPECT_FALSE(contactsPage()->pullDownSheet()->superview());
    EXPECT_FALSE(contactsPage()->operation_button()->isSelected());
    EXPECT_EQ(640, root_->rootView()->contentOffset().x);

    // Reselection changes nothing.
    advance(1);
    tapTab(2);
    EXPECT_EQ(loaded, yellowPage()->loadTime());

    // Contacts in long-press mode, then to the dial pad: the mode ends, the filter stays.
    tapTab(0);
    // The list and its filter results each have their own long-press controller, so both are
    // switched on and both have to be off after the switch.
    all->longGestureController()->enterLongGestureMode();
    filter->longGestureController()->enterLongGestureMode();
    // Taken after the switch to contacts, so that only the arrival at the dial pad is measured.
    const int tidies = dialTidies_;
    tapTab(1);
    EXPECT_EQ(1, selected());
    EXPECT_EQ(tidies, dialTidies_);
    EXPECT_FALSE(all->longGestureController()->inLongGestureMode());
    EXPECT_FALSE(filter->longGestureController()->inLongGestureMode());
}

TEST_F(RootPageTest, PendingBonusShowsOnlyWithTheDialPadInFront) {
    show();
    unlock();
    auto toasts = [&] {
        int n = 0;
        // The cast gives null for other views, so the comparison adds 1 for each toast and 0 for
        // the rest.
        for (const auto& v : window_->subviews()) n += std::dynamic_pointer_cast<ToastView>(v) != nullptr;
        return n;
    };
    // The check-box alerts on the window (title, key), then closes them.
    auto checkboxAlerts = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        // A copy, because removing an alert changes the window's own list during the walk.
        const auto views = window_->subviews();
        for (const auto& v : views)
            if (auto alert = std::dynamic_pointer_cast<CheckboxAlertView>(v)) {
                out.emplace_back(alert->titleLabel()->text(), alert->key());
                alert->removeFromSuperview();
            }
        return out;
    };
    // The stored kind picks the form: 0 a plain alert, 1 a check-box alert, 2 a toast. An unknown
    // kind such as 7 shows nothing, yet its message is used up like the others.
    struct Case {
        int kind;
        size_t alerts, checkboxes;
        int toasts;
    } cases[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {7, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        UserDefaultsManager::setObjectForKey(platform::Value("bonus +5"), APP_TASK_BONUS.name);
        UserDefaultsManager::setIntValueForKey(c.kind, APP_TASK_BONUS_ALERT_ID.name);
        // A toast from an earlier case may still be on the window, so only the difference is
        // checked. That keeps the toast of kind 2 from counting against kind 7.
        const int toastsBefore = toasts();
        root_->viewWillAppear(false);
        ASSERT_EQ(c.alerts, platform::AlertView::visibleAlerts().size());
        if (c.alerts) {
            EXPECT_EQ("bonus +5", platform::AlertView::visibleAlerts()[0]->title());
        }
        const auto checkboxes = checkboxAlerts();
        ASSERT_EQ(c.checkboxes, checkboxes.size());
        if (c.checkboxes) {
            EXPECT_EQ(std::make_pair(std::string("bonus +5"), std::string(TASK_BONUS_DAILY_ALERT.name)), checkboxes[0]);
        }
        EXPECT_EQ(c.toasts, toasts() - toastsBefore);
        // The fallback "?" tells an empty stored text from a missing one: the message is
        // overwritten with an empty string, not removed.
        EXPECT_EQ("", UserDefaultsManager::stringForKey(APP_TASK_BONUS.name).value_or("?"));
        EXPECT_EQ(0, UserDefaultsManager::intValueForKey(APP_TASK_BONUS_ALERT_ID.name));
        // Closed here so that the next case counts its alerts from zero.
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    // The plain alert closes by itself after five seconds.
    UserDefaultsManager::setObjectForKey(platform::Value("bonus"), APP_TASK_BONUS.name);
    UserDefaultsManager::setIntValueForKey(0, APP_TASK_BONUS_ALERT_ID.name);
    root_->viewWillAppear(false);
    advance(5.1);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());

    // Another tab in front: the message waits.
    tapTab(0);
    // The kind is still 0 from the last message, which would mean a plain alert, so an empty alert
    // list is the right sign that nothing was shown.
    UserDefaultsManager::setObjectForKey(platform::Value("later"), APP_TASK_BONUS.name);
    root_->viewWillAppear(false);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_EQ("later", UserDefaultsManager::stringForKey(APP_TASK_BONUS.name).value_or(""));
}

TEST_F(RootPageTest, TouchModeFollowsInputAndTheCurrentGestureSetting) {
    show();
    auto view = root_->rootView();
    // With the gesture setting on, touches are immediate after every broadcast; with it off, only
    // after N_DIALER_INPUT_NOT_EMPTY. The two setting broadcasts do not carry the answer:
    // N_GESTURE_SETTING_OPEN with the stored setting off still gives false.
    struct Case {
        bool gestureOn;
        const char* broadcast;
        bool immediate;
    } cases[] = {
        {false, N_DIALER_INPUT_NOT_EMPTY, true}, {true, N_DIALER_INPUT_NOT_EMPTY, true},
        {false, N_DIALER_INPUT_EMPTY, false},    {true, N_DIALER_INPUT_EMPTY, true},
        {false, N_GESTURE_SETTING_OPEN, false},  {true, N_GESTURE_SETTING_OPEN, true},
        {false, N_GESTURE_SETTING_CLOSE, false}, {true, N_GESTURE_SETTING_CLOSE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.broadcast) + (c.gestureOn ? " on" : " off"));
        // Stored before the broadcast, because the page reads the setting when the broadcast
        // arrives.
        UserDefaultsManager::setObjectForKey(platform::Value(c.gestureOn), IS_OPEN_GESTURE_RECOGNIZER.name);
        // Start from the opposite mode.
        if (c.immediate) {
            view->setDelaysContentTouches(true);
            view->setCanCancelContentTouches(false);
        } else {
            // holdMove() puts the view in immediate mode, so a broadcast that did nothing would
            // leave the wrong mode and fail the case.
            view->holdMove();
        }
        NotificationCenter::defaultCenter().post(c.broadcast);
        EXPECT_EQ(c.immediate, view->isImmediateTouchMode());
        EXPECT_EQ(c.immediate, !view->delaysContentTouches());
    }
    EXPECT_FALSE(view->isScrollEnabled());
}

// The tab bar.

TEST_F(RootPageTest, ButtonsShareTheBarOneTwoOne) {
    // Widths are cut to whole points, and each button starts where the one before it ends. At 375
    // a quarter is 93.75, cut to 93, and a half is 187.5, cut to 187, so the last button starts at
    // 93 + 187 = 280 and not at 281.
    struct Case {
        double width;
        double x[3], w[3];
    } cases[] = {{320, {0, 80, 240}, {80, 160, 80}}, {375, {0, 93, 280}, {93, 187, 93}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Set before show(), which sizes the window from the screen.
        platform::Device::setScreen({c.width, 667, 2});
        show();
        const auto& buttons = root_->tabBar()->buttons();
        ASSERT_EQ(3u, buttons.size());
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(c.x[i], buttons[i]->frame().origin.x) << i;
            EXPECT_EQ(c.w[i], buttons[i]->frame().size.width) << i;
            EXPECT_EQ(static_cast<int>(100 + i), buttons[i]->tag());
        }
        window_->setHidden(true);
    }
}

TEST_F(RootPageTest, DialButtonFoldsOnlyWhenAlreadyChosen) {
    show();
    unlock();
    auto model = PhonePadModel::getSharedPhonePadModel();
    // Read and not assumed, so the test holds whether the pad starts open or folded.
    const bool shown = model->phonepad_show();
    auto bar = root_->tabBar();
    auto dialTitle = [&] { return bar->buttons()[1]->titleForState(platform::ControlState::Normal).value_or(""); };

    tapTab(1);  // the dial tab is the user's choice from load
    EXPECT_EQ(!shown, model->phonepad_show());
    // State 1 goes with a folded pad, whose title offers to unfold it, and 0 with an open one.
    // State 2, below, means another tab is chosen.
    EXPECT_EQ(shown ? 1 : 0, bar->dialButtonState());
    EXPECT_EQ(platform::Localization::localizedString(shown ? "Unfold_Dialpad_" : "Fold_Dialpad_"), dialTitle());
    tapTab(1);
    EXPECT_EQ(shown, model->phonepad_show());

    // Coming from another tab only switches tabs.
    tapTab(0);
    EXPECT_EQ(2, bar->dialButtonState());
    tapTab(1);
    EXPECT_EQ(shown, model->phonepad_show());
    EXPECT_EQ(1, selected());

    // A broadcast selection does not make the dial tab the user's choice.
    tapTab(0);
    // Handled inside the post, so the selection can be checked without a pump.
    NotificationCenter::defaultCenter().post(N_JUMP_TO_REGISTER_INDEX_PAGE, nullptr, platform::Value("1"));
    EXPECT_EQ(1, selected());
    EXPECT_EQ(0, bar->userSelectedChannelID());
    // The bar still has 0 as the user's choice although tab 1 is in front, so this tap only makes
    // tab 1 the choice and leaves the pad as it was.
    tapTab(1);
    EXPECT_EQ(shown, model->phonepad_show());
}

TEST_F(RootPageTest, BroadcastIndexesOutsideTheTabsAreIgnored) {
    show();
    unlock();
    // The index travels as text, so values that are no number at all have to be ignored along with
    // those out of range.
    for (const char* index : {"5", "x", "-1", "", "01"}) {
        NotificationCenter::defaultCenter().post(N_JUMP_TO_REGISTER_INDEX_PAGE, nullptr, platform::Value(index));
        EXPECT_EQ(1, selected()) << index;
    }
    // A valid index does switch, which shows that the ones above were dropped for their value and
    // not because the broadcast goes unheard.
    NotificationCenter::defaultCenter().post(N_JUMP_TO_REGISTER_INDEX_PAGE, nullptr, platform::Value("2"));
    EXPECT_EQ(2, selected());
}

TEST_F(RootPageTest, DeleteKeySuspendsTheBarForHalfASecond) {
    show();
    unlock();
    // Each tap holds the finger down for 0.05 s of the fake clock.
    NotificationCenter::defaultCenter().post(N_ROOT_BAR_DISABLE_FOR_A_WHILE);
    tapTab(0);
    EXPECT_EQ(1, selected());
    advance(0.25);
    // Sent at 0.05 + 0.25 = 0.30 s. It must not prolong the suspension, which would then last
    // until 0.80 s.
    NotificationCenter::defaultCenter().post(N_ROOT_BAR_DISABLE_FOR_A_WHILE);
    advance(0.1);
    tapTab(0);  // 0.40 to 0.45 s
    EXPECT_EQ(1, selected());
    // The first release ends the suspension.
    advance(0.06);
    tapTab(0);
    EXPECT_EQ(0, selected());
}

TEST_F(RootPageTest, PageViewsCarryFakeClockTimes) {
    show();
    unlock();
    // The clock has stood still since SetUp, so this is also the time at which the root page and
    // its dial tab came up.
    const auto t0 = static_cast<int32_t>(platform::Clock::now());
    advance(30);
    tapTab(0);
    ASSERT_EQ(1u, pageViews_.size());
    EXPECT_EQ("dialerPage", pageViews_[0].page);
    EXPECT_EQ(t0, pageViews_[0].in);
    EXPECT_EQ(t0 + 30, pageViews_[0].out);

    advance(5);
    tapTab(0);  // reselection records nothing
    EXPECT_EQ(1u, pageViews_.size());

    // Leaving the root page records the tab and the whole visit.
    advance(10);
    // The finger's 0.05 s in each tap is lost in whole seconds: 30 + 0.05 + 5 + 0.05 + 10 = 45.10,
    // recorded as 45. The tab's record comes before that of the whole visit.
    root_->viewDidDisappear(false);
    ASSERT_EQ(3u, pageViews_.size());
    EXPECT_EQ("contactPage", pageViews_[1].page);
    EXPECT_EQ(t0 + 30, pageViews_[1].in);
    EXPECT_EQ(t0 + 45, pageViews_[1].out);
    EXPECT_EQ("rootTotalPage", pageViews_[2].page);
    // The total starts at t0, when the root page appeared, and not at the last tab switch.
    EXPECT_EQ(t0, pageViews_[2].in);
}

// Counts above 999 are shown as 999, so 4321 gives the same text as 1000. The font size follows
// the length of the text: 12 points for one digit, 10 for two or three.
TEST_F(RootPageTest, BadgeCountsProductUsers) {
    struct Case {
        int32_t count;
        const char* text;
        double points;
    } cases[] = {{0, "0", 12}, {9, "9", 12}, {10, "10", 10}, {999, "999", 10}, {1000, "999", 10}, {4321, "999", 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, RootTabBar::badgeText(c.count)) << c.count;
        EXPECT_EQ(c.points, RootTabBar::badgeFontSize(RootTabBar::badgeText(c.count))) << c.count;
    }
    // Without address-book access no badge is made.
    UserDefaultsManager::setBoolValueForKey(false, "CONTACT_ACCESSIBILITY");
    show();
    EXPECT_EQ(nullptr, root_->tabBar()->contactNumberLabel());
}

TEST_F(RootPageTest, RootOnTopAndThePopGestureFollowTheStack) {
    show();
    EXPECT_EQ(root_, RootScrollViewController::sharedRootPage());
    EXPECT_TRUE(RootScrollViewController::isRootOnTop());
    auto pop = nav_->interactivePopGestureRecognizer();
    // With the root page alone on the stack there is nothing to go back to, so the swipe must not
    // begin. Pushing a page turns both this answer and isRootOnTop() around.
    EXPECT_FALSE(root_->gestureRecognizerShouldBegin(*pop));

    nav_->pushViewController(std::make_shared<platform::ViewController>(), false);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(RootScrollViewController::isRootOnTop());
    EXPECT_TRUE(root_->gestureRecognizerShouldBegin(*pop));
}
