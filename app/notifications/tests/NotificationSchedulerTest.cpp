/*
 * Drives the scheduler and the four kinds from queueing to effect and checks what the user would
 * meet: scheduled local notifications, pushed pages, alerts, views and usage records. Queue order
 * and once-only rules are tested with Probe, which logs its name in place of acting; the real
 * kinds are run for their own effects. Tests that open a delivered notification first enter the
 * background, advance the fake clock by the one-second delay and pump. The archive test feeds
 * handleLocalNotification with foreign, damaged and plain data.
 */
#include "NotificationFixture.h"
#include "app/notifications/ZVNotification.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/LocalNotificationCenter.h"

namespace {

// A notification of a given priority and once-only key that records its performances.
class Probe : public ZVNotification {
public:
    Probe(std::string name, int priority, std::vector<std::string>* log, std::optional<std::string> key = {})
        : name_(std::move(name)), priority_(priority), log_(log), key_(std::move(key)) {}
    int priority() const override { return priority_; }
    std::optional<std::string> uniqueKeyInUserDefaults() const override { return key_; }
    // Overrides the kind's own action and leaves handleNotificationInApplication alone, so the
    // real once-only check and the storing of the key are under test.
    void handleNotificationInNavigationController(const std::shared_ptr<platform::NavigationController>&) override {
        log_->push_back(name_);
    }

private:
    std::string name_;
    int priority_;
    std::vector<std::string>* log_;
    std::optional<std::string> key_;
};

// A record of the program's own that is not a notification.
class OtherRecord : public platform::Record {
public:
    std::string className() const override { return "FennickViewController"; }
    // Same field names as a notification, so a refusal rests on the class and not on missing
    // fields.
    platform::Value::Dictionary encodeFields() const override {
        return {{"action", platform::Value("x")}, {"body", platform::Value("y")}};
    }
};

// Wraps data the way localNotification() does, so that a test can put anything in the archive's
// place.
platform::LocalNotification carrying(const platform::Value& data) {
    platform::LocalNotification n;
    n.userInfo = platform::Value(platform::Value::Dictionary{{ZVNotification::kDataKey, data}});
    return n;
}

}  // namespace

using Scheduler = NotificationScheduler;

// Four are queued and three come out: the two tips share a once-only key and count as one, while
// the two bonuses have no key and both stay. The tip stays first although its priority 2 is less
// urgent than the bonuses' 1, so queueing order decides here.
TEST_F(NotificationTest, BackgroundEntryTurnsTheQueueIntoLocalNotifications) {
    auto scheduler = Scheduler::shared();
    scheduler->scheduleBackgroundNotification(ZVPutAppToBottomNotification::notification());
    scheduler->scheduleBackgroundNotification(ZVPutAppToBottomNotification::notification());
    scheduler->scheduleBackgroundNotification(ZVTaskGetBonusNotification::notification("a", 7));
    scheduler->scheduleBackgroundNotification(ZVTaskGetBonusNotification::notification("b", 28));
    scheduler->notifyBackgroundNotificationBy(app());

    const auto scheduled = app().scheduledLocalNotifications();
    ASSERT_EQ(3u, scheduled.size());
    EXPECT_EQ("Help information", scheduled[0].alertBody);
    EXPECT_EQ("a", scheduled[1].alertBody);
    EXPECT_EQ("b", scheduled[2].alertBody);
    for (const auto& n : scheduled) {
        EXPECT_EQ("Now", n.alertAction);
        EXPECT_DOUBLE_EQ(platform::Clock::now() + 1, n.fireDate);
        EXPECT_TRUE(n.soundName.empty());
        EXPECT_EQ(0, n.applicationIconBadgeNumber);
    }
    EXPECT_TRUE(scheduler->backgroundNotifications().empty());
    scheduler->notifyBackgroundNotificationBy(app());
    EXPECT_EQ(3u, app().scheduledLocalNotifications().size());  // handed over once
}

TEST_F(NotificationTest, ForegroundEntriesPerformOneEachMostUrgentFirst) {
    std::vector<std::string> log;
    auto scheduler = Scheduler::shared();
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("p3", 3, &log));
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("p1a", 1, &log));
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("p2", 2, &log));
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("p1b", 1, &log));
    // Four probes and five entries: the log grows to 1, 2, 3, 4 and stays at 4, since the last
    // entry finds the queue empty.
    for (int i = 0; i < 5; ++i) {
        scheduler->notifyForegroundNotificationBy(app());
        EXPECT_EQ(size_t(std::min(i + 1, 4)), log.size());
    }
    // p1a comes before p1b: within one priority the order of queueing holds.
    EXPECT_EQ((std::vector<std::string>{"p1a", "p1b", "p2", "p3"}), log);
}

TEST_F(NotificationTest, OnceOnlyKindsAreQueuedAndPerformedOnce) {
    // The probes share the once-only key of the first-call offer.
    const std::string once = "IS_FIRST_CALL_FRIEND_WITHOUT_VOIP";
    std::vector<std::string> log;
    auto scheduler = Scheduler::shared();
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("first", 1, &log, once));
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("free", 1, &log));
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("second", 1, &log, once));
    ASSERT_EQ(2u, scheduler->foregroundNotifications().size());  // the later one replaced the first
    scheduler->notifyForegroundNotificationBy(app());
    scheduler->notifyForegroundNotificationBy(app());
    // "free" comes first because the replacement joined the end of the queue and did not take the
    // place of "first".
    EXPECT_EQ((std::vector<std::string>{"free", "second"}), log);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey(once));

    // Any stored value under the key counts as shown, whichever path the kind comes by.
    scheduler->scheduleImmediateNotification(std::make_shared<Probe>("again", 1, &log, once));
    // Now false is stored, and alreadyShown asks whether the key exists, not what it holds.
    UserDefaultsManager::setBoolValueForKey(false, once);
    // The real kind shares the key. The user is not logged in, so if it were performed, a page and
    // an alert would appear; the checks below show neither.
    scheduler->scheduleImmediateNotification(ZVFirstCallFriendWithoutVoipNotification::notification());
    EXPECT_EQ(2u, log.size());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_EQ(1u, navigation->viewControllers().size());
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey(once));  // left as it was

    // The reminder tip is shown once.
    scheduler->scheduleImmediateNotification(ZVPutAppToBottomNotification::notification());
    scheduler->scheduleImmediateNotification(ZVPutAppToBottomNotification::notification());
    EXPECT_EQ(1u, viewsOfClass("ZuviPutToBottomReminderView"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_PUT_APP_TO_BOTTOM_REMINDER_ALREADY_SHOWN"));
}

TEST_F(NotificationTest, KindsActAsTheyShould) {
    auto scheduler = Scheduler::shared();
    // Not logged in: the personal centre, then the offer to link a number.
    scheduler->scheduleImmediateNotification(ZVFirstCallFriendWithoutVoipNotification::notification());
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(2u, navigation->viewControllers().size());
    EXPECT_TRUE(Navigator::isOnTop<route::PersonalCenter>());
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    auto alert = platform::AlertView::visibleAlerts()[0];
    EXPECT_EQ("启用免费电话，需要先绑定手机号。这仅用于身份识别，不会用于任何商业目的。", alert->title());
    EXPECT_EQ("取消", alert->buttonTitleAtIndex(0));
    EXPECT_EQ("确定", alert->buttonTitleAtIndex(1));
    // Clears the first offer so that the empty alert list checked below speaks for the logged-in
    // case.
    closeAlerts();

    // Logged in: nothing, but shown all the same.
    UserDefaultsManager::removeObjectForKey("IS_FIRST_CALL_FRIEND_WITHOUT_VOIP");
    // With the key removed above, the login check inside the handler is what holds the offer back,
    // not the once-only check.
    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    scheduler->scheduleImmediateNotification(ZVFirstCallFriendWithoutVoipNotification::notification());
    EXPECT_EQ(2u, navigation->viewControllers().size());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_FIRST_CALL_FRIEND_WITHOUT_VOIP"));

    // Roaming: a full-screen view in front of the first window.
    scheduler->scheduleImmediateNotification(ZVInternationalRoamingNotification::notification());
    ASSERT_FALSE(window->subviews().empty());
    // The last subview is the frontmost, which is where bringSubviewToFront put the notice.
    EXPECT_EQ("VoipInternationalRoamingView", window->subviews().back()->className());
    EXPECT_EQ(platform::Screen::mainScreen().bounds(), window->subviews().back()->frame());
}

// Opened from the device, a task bonus comes back with its task id and records its path;
// the local notification is cancelled.
TEST_F(NotificationTest, TaskBonusRestoredFromALocalNotificationRecordsItsPath) {
    startUsage();
    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    Scheduler::shared()->scheduleBackgroundNotification(ZVTaskGetBonusNotification::notification("bonus", 7));
    Scheduler::shared()->scheduleBackgroundNotification(ZVTaskGetBonusNotification::notification("other", 3));
    platform::ApplicationLifecycle::enterBackground();
    // Both fire dates lie one second after the background entry, so this step just reaches them.
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(2u, platform::LocalNotificationCenter::delivered().size());
    EXPECT_TRUE(usagePaths().empty());

    // An opened notification leaves the delivered list, so index 0 means the bonus with id 7 first
    // and the one with id 3 next. Id 3 has no path of its own, hence the single record.
    ASSERT_TRUE(platform::LocalNotificationCenter::open(0));
    ASSERT_TRUE(platform::LocalNotificationCenter::open(0));
    EXPECT_EQ((std::vector<std::string>{"EV_ACITIVYT_MARKET_NOTIFICATION_ENTER"}), usagePaths());
    EXPECT_TRUE(app().scheduledLocalNotifications().empty());
}

TEST_F(NotificationTest, OnlyTheFourKindsComeBackFromAnArchive) {
    // Registering the class lets the archive decode it, so the refusal below comes from the
    // look-up in kinds() and not from a class the archive does not know.
    platform::KeyedArchive::registerClass(
        "FennickViewController", [](const platform::Value::Dictionary&) { return std::make_shared<OtherRecord>(); });
    const auto foreign = platform::KeyedArchive::archive(platform::Value(std::make_shared<OtherRecord>()));
    ASSERT_TRUE(foreign);
    const auto good = ZVInternationalRoamingNotification::notification()->localNotification();
    auto bytes = good.userInfo.dictionaryValue().at(ZVNotification::kDataKey).dataValue();
    auto damaged = bytes;
    damaged.resize(damaged.size() / 2);

    // The intact bytes restore, which shows that the cases below fail for their own reasons.
    EXPECT_TRUE(ZVNotification::unarchive(platform::Value(bytes)));
    struct Case {
        const char* what;
        platform::Value data;
    };
    // The text value is refused by the type check before decoding, the foreign record after it by
    // its class name.
    const Case cases[] = {{"another class", platform::Value(*foreign)},
                          {"damaged", platform::Value(damaged)},
                          {"not data", platform::Value("text")}};
    for (const auto& c : cases) {
        EXPECT_FALSE(ZVNotification::unarchive(c.data)) << c.what;
        // Handled as a local notification: nothing happens, and it is cancelled.
        const auto n = carrying(c.data);
        // Scheduled first, so that the empty list below proves a cancellation.
        app().scheduleLocalNotification(n);
        Scheduler::shared()->handleLocalNotification(app(), n);
        EXPECT_TRUE(app().scheduledLocalNotifications().empty()) << c.what;
        // The damaged bytes come from a roaming notification, so this view is what a wrong
        // restoration would show.
        for (const auto& v : window->subviews()) EXPECT_NE("VoipInternationalRoamingView", v->className()) << c.what;
    }

    // Without the archive entry it is ignored and stays scheduled.
    platform::LocalNotification plain;
    plain.alertBody = "plain";
    app().scheduleLocalNotification(plain);
    Scheduler::shared()->handleLocalNotification(app(), plain);
    EXPECT_EQ(1u, app().scheduledLocalNotifications().size());
}

// The launch's local notification comes first; the foreground queue waits a turn.
TEST_F(NotificationTest, ALaunchNotificationComesFirst) {
    std::vector<std::string> log;
    auto scheduler = Scheduler::shared();
    // A real kind in archived form, so the start goes through unarchive as it would after a
    // launch.
    scheduler->setPendingNotification(ZVPutAppToBottomNotification::notification()->localNotification());
    scheduler->scheduleForegroundNotification(std::make_shared<Probe>("queued", 1, &log));
    scheduler->notifyForegroundNotificationBy(app());
    EXPECT_EQ(1u, viewsOfClass("ZuviPutToBottomReminderView"));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(scheduler->pendingNotification());
    scheduler->notifyForegroundNotificationBy(app());
    EXPECT_EQ((std::vector<std::string>{"queued"}), log);
}

// A converted push (alert action "remote"), opened, hands its payload to the push actions,
// also when it launched the application; the background entry does not schedule one itself.
TEST_F(NotificationTest, AConvertedPushGoesToThePushHandler) {
    const auto& handled = notifications_.remotePayloads;
    // The payload is the user information itself, with no kDataKey entry; the action is what marks
    // it as a push.
    auto push = [](const std::string& id) {
        platform::LocalNotification n;
        n.alertBody = "push " + id;
        n.alertAction = Scheduler::kRemoteAction;
        n.fireDate = platform::Clock::now() + 1;
        n.userInfo = platform::Value(platform::Value::Dictionary{{"id", platform::Value(id)}});
        return n;
    };
    platform::ApplicationLifecycle::enterBackground();
    EXPECT_TRUE(app().scheduledLocalNotifications().empty());

    app().scheduleLocalNotification(push("2"));
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(handled.empty());
    ASSERT_TRUE(platform::LocalNotificationCenter::open(0));
    ASSERT_EQ(1u, handled.size());
    EXPECT_EQ("2", handled[0].dictionaryValue().at("id").stringValue());

    // The push that launched the application.
    Scheduler::shared()->setPendingNotification(push("3"));
    // No open() this time: the foreground entry takes up the pending push.
    Scheduler::shared()->notifyForegroundNotificationBy(app());
    ASSERT_EQ(2u, handled.size());
    EXPECT_EQ("3", handled[1].dictionaryValue().at("id").stringValue());
}
