/*
 * Plays the rate-the-app alert through on a test clock, from falling due to being answered, and
 * reads the outcome from the visible alerts, the navigation stack and the stored defaults.
 * RateAppView decides whether the alert is due and marks it as waiting, and
 * NotificationAlertManger then shows what waits, so the rule has to run before the check. Waiting
 * time counts from FIRST_LOAD_ZUVI_TIME, which is why tests of the rule set that date before they
 * move the clock.
 */
#include "NotificationFixture.h"
#include "app/notifications/RateAppView.h"

namespace {

// In seconds, so half a day moves the clock by 43200.
constexpr double kDay = 86400;

class RateAppTest : public NotificationTest {
protected:
    void advanceDays(double days) { clock->advance(platform::Duration(days * kDay)); }
    // A foreground entry on Wi-Fi, as the life cycle runs it: the rule, then the check.
    void foreground() {
        RateAppView::isNewAlertRateView();
        NotificationAlertManger::instance().checkShowAlertOnForeground();
    }
    std::shared_ptr<platform::AlertView> shown() const {
        // The last alert in the list counts as the one shown; null stands for none, so a test can
        // use the result as a condition.
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Taps the button of that title as the alert would: the answer, then the close.
    void tap(const std::string& title) {
        auto alert = shown();
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(alert);
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            if (alert->buttonTitleAtIndex(i) == title) {
                // The answer has to be delivered by hand, because a dismissal alone counts as no
                // answer.
                NotificationAlertManger::instance().alertViewClickedButtonAtIndex(*alert, i);
                alert->dismissWithClickedButtonIndex(i, false);
                return;
            }
        FAIL() << "no button " << title;
    }
    size_t feedbackPages() const {
        size_t n = 0;
        // Counts over the whole stack and not just its top, so a page pushed twice would show up
        // as 2.
        for (const auto& p : navigation->viewControllers()) n += Navigator::shows<route::Feedback>(*p);
        return n;
    }
};

}  // namespace

TEST_F(RateAppTest, DueAfterADayWithTheRootOnTop) {
    RateAppView::setLoadZuviTime();
    const auto start = UserDefaultsManager::dateForKey("FIRST_LOAD_ZUVI_TIME");
    ASSERT_TRUE(start);
    advanceDays(0.5);
    RateAppView::setLoadZuviTime();  // a later launch keeps the first date
    EXPECT_EQ(start, UserDefaultsManager::dateForKey("FIRST_LOAD_ZUVI_TIME"));
    foreground();
    EXPECT_FALSE(shown());

    // Now 0.5 + 0.5 days and one hour have passed since the first date, 25 hours in all, just over
    // the day that the rule asks for.
    advanceDays(0.5 + 1.0 / 24);
    foreground();
    auto alert = shown();
    ASSERT_TRUE(alert);
    EXPECT_EQ("Would you like to rate me on AppStore if you like me? Thank you!", alert->title());
    EXPECT_TRUE(alert->message().empty());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("RATE_IS_ALERT_VIEW"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_UNEXPECTEDLY_QUITS"));
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("IS_FIRST_LOAD_RATE_VIEW"));
    // Showing the alert moves the date to now, so the next wait is counted from this showing and
    // not from the first launch.
    EXPECT_EQ(platform::Clock::now(), UserDefaultsManager::dateForKey("FIRST_LOAD_ZUVI_TIME"));
}

// With a page pushed the alert waits for a main page to appear.
TEST_F(RateAppTest, APushedPageMakesTheAlertWait) {
    RateAppView::setLoadZuviTime();
    advanceDays(1.1);
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    foreground();
    EXPECT_FALSE(shown());
    // The rule did its part and the alert is waiting; only the showing was held back.
    EXPECT_TRUE(NotificationAlertManger::instance().ifRateAppStore());
    NotificationAlertManger::instance().checkShowAlert();  // the contacts tab appears
    EXPECT_TRUE(shown());
}

TEST_F(RateAppTest, TheReminderComesFirst) {
    auto& manager = NotificationAlertManger::instance();
    manager.addAlertType(7);  // ignored
    // Added ahead of type 0 on purpose: the order of adding does not decide which one is shown
    // first.
    manager.addAlertType(1);
    manager.addAlertType(0);
    manager.checkShowAlertOnForeground();
    EXPECT_EQ(1u, viewsOfClass("ZuviPutToBottomReminderView"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_PUT_APP_TO_BOTTOM_REMINDER_ALREADY_SHOWN"));
    EXPECT_FALSE(shown());
    // One check shows one thing. The second brings the alert and leaves the reminder count at 1,
    // and the third finds nothing waiting.
    manager.checkShowAlertOnForeground();
    EXPECT_TRUE(shown());
    EXPECT_EQ(1u, viewsOfClass("ZuviPutToBottomReminderView"));
    closeAlerts();
    manager.checkShowAlertOnForeground();
    EXPECT_FALSE(shown());
}

TEST_F(RateAppTest, YesFollowsTheSystemVersion) {
    AppConfiguration::setStorePageUrl("https://store.test/zuvi");
    struct Case {
        const char* version;
        const char* cancelTitle;
    };
    // Between 8.2 and 8.3 the two buttons change places at the cancel index. The tap goes by
    // title, so the outcome has to be the same for each version.
    for (const Case& c : {Case{"8.4", "Yes"}, Case{"8.3", "Yes"}, Case{"8.2", "No, thanks!"}}) {
        platform::Device::setSystemVersion(c.version);
        // Each round must start unrated and with no opened addresses, since the list expected
        // below holds exactly one.
        UserDefaultsManager::removeObjectForKey("IS_CUSTOMER_RATE_ZUVI");
        app().resetForTesting();
        app().setDelegate(delegate);
        // Added directly, so neither the first date nor the waiting time plays a part here.
        NotificationAlertManger::instance().addAlertType(1);
        NotificationAlertManger::instance().checkShowAlert();
        auto alert = shown();
        ASSERT_TRUE(alert) << c.version;
        EXPECT_EQ(0, alert->cancelButtonIndex()) << c.version;
        EXPECT_EQ(c.cancelTitle, alert->buttonTitleAtIndex(0)) << c.version;
        tap("Yes");
        EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_CUSTOMER_RATE_ZUVI")) << c.version;
        EXPECT_EQ((std::vector<std::string>{"https://store.test/zuvi"}), app().openedURLs()) << c.version;
        EXPECT_EQ(0u, feedbackPages()) << c.version;
        EXPECT_FALSE(UserDefaultsManager::boolValueForKey("RATE_IS_ALERT_VIEW"));
    }
    // Rated: never again.
    advanceDays(30);
    foreground();
    EXPECT_FALSE(shown());
}

TEST_F(RateAppTest, ThreeDeclinesEndItEachOpeningFeedback) {
    RateAppView::setLoadZuviTime();
    advanceDays(1.1);
    for (int decline = 1; decline <= 3; ++decline) {
        foreground();
        ASSERT_TRUE(shown()) << decline;
        tap("No, thanks!");
        EXPECT_EQ(1u, feedbackPages()) << decline;
        EXPECT_EQ(decline, UserDefaultsManager::intValueForKey("RATE_ZUVI_NO_COUNT"));
        // A feedback page left on the stack would hold back the next alert and make the page count
        // 2 in the next round.
        navigation->popToRootViewController(false);
        // Not again within the seven days.
        advanceDays(7);
        foreground();
        EXPECT_FALSE(shown()) << decline;
        // Exactly seven days are not enough, 7.01 are; the next round therefore begins with the
        // alert due.
        advanceDays(0.01);
    }
    // The wait is over here as well, so it is the count of three that keeps the alert away.
    foreground();
    EXPECT_FALSE(shown());
    advanceDays(30);
    foreground();
    EXPECT_FALSE(shown());
}

// Left open when the user went home: no answer counted, yet due again after seven days.
TEST_F(RateAppTest, AnUnansweredAlertReturnsAfterSevenDays) {
    RateAppView::setLoadZuviTime();
    advanceDays(1.1);
    foreground();
    ASSERT_TRUE(shown());
    shown()->dismissWithClickedButtonIndex(0, false);  // the life cycle closes open alerts
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("IS_CUSTOMER_RATE_ZUVI"));
    EXPECT_EQ(0, UserDefaultsManager::intValueForKey("RATE_ZUVI_NO_COUNT"));
    advanceDays(7);
    foreground();
    EXPECT_FALSE(shown());
    advanceDays(0.01);
    foreground();
    EXPECT_TRUE(shown());
}

// An alert shown and still open blocks the rule when it was not left unanswered.
TEST_F(RateAppTest, AnOpenAlertBlocksTheRule) {
    RateAppView::setLoadZuviTime();
    advanceDays(1.1);
    // Only the flag is set and no alert is on the screen: the rule goes by the stored value.
    UserDefaultsManager::setBoolValueForKey(true, "RATE_IS_ALERT_VIEW");
    RateAppView::isNewAlertRateView();
    EXPECT_FALSE(NotificationAlertManger::instance().ifRateAppStore());
    UserDefaultsManager::setBoolValueForKey(true, "IS_UNEXPECTEDLY_QUITS");
    RateAppView::isNewAlertRateView();
    EXPECT_TRUE(NotificationAlertManger::instance().ifRateAppStore());
}
