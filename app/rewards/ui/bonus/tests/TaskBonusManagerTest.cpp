// The claim entry: refusals on the device, the once-a-day rule by Beijing's calendar, and
// the standard texts of a claim a page starts.
#include <thread>

#include "BonusFixture.h"
#include "platform/foundation/Date.h"

namespace {

using UDM = UserDefaultsManager;

// Beijing wall time as seconds since 1970.
double beijing(int year, int month, int day, int hour, int minute) {
    // The zone is passed explicitly because the fixture puts the device in New York, where the
    // same wall time would be another moment.
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return platform::Calendar::dateFromComponents(c, *platform::TimeZone::named("Asia/Shanghai"));
}

TEST_F(BonusTest, LoggedOutIsRefusedOnTheDevice) {
    UDM::setBoolValueForKey(false, "ZUVI_USER_HAS_LOGIN");
    std::optional<int> failure;
    // It starts as true so that the check below proves the failure block really ran and was given
    // a null info.
    bool gotInfo = true;
    TaskBonusManager().getTaskBonus(
        7, [](int, const TaskBonusResultInfo&) { FAIL(); },
        [&](int c, const TaskBonusResultInfo* i) {
            failure = c;
            gotInfo = i != nullptr;
        },
        false);
    // There is no pump before this line: the refusal reaches the failure block before getTaskBonus
    // returns.
    EXPECT_EQ(-1, failure);
    EXPECT_FALSE(gotInfo);

    TaskBonusManager().doTaskFunction(24);
    // getTaskBonus reports a refusal only to its caller, while doTaskFunction turns it into an
    // alert. The "#1" that takeAlerts adds is the number of buttons.
    EXPECT_EQ(std::vector<std::string>{"您还不能参加此任务哦！#1"}, takeAlerts());
    EXPECT_TRUE(claims.empty());
}

TEST_F(BonusTest, FreeCallsOffRefusesOnlyTheDailyAndWeeklyTasks) {
    UDM::setBoolValueForKey(false, "IS_VOIP_ON");
    int callbacks = 0;
    for (int task : {24, 27})
        TaskBonusManager().getTaskBonus(
            task, [&](int, const TaskBonusResultInfo&) { ++callbacks; },
            [&](int, const TaskBonusResultInfo*) { ++callbacks; }, false);
    // From another thread the alert still comes up on the main thread.
    std::thread([] { TaskBonusManager().getTaskBonus(24, nullptr, nullptr, false); }).join();
    EXPECT_EQ((std::vector<std::string>{"您关闭了免费电话，无法签到。#1", "您关闭了免费电话，无法签到。#1",
                                        "您关闭了免费电话，无法签到。#1"}),
              takeAlerts());
    // This refusal shows its own alert and calls neither block, unlike the logged-out one, which
    // reports -1.
    EXPECT_EQ(0, callbacks);
    EXPECT_TRUE(claims.empty());

    bonus = 10;
    TaskBonusManager().getTaskBonus(
        7, [&](int b, const TaskBonusResultInfo&) { callbacks += b; }, nullptr, false);
    ASSERT_TRUE(platform::pumpUntil([&] { return callbacks == 10; }));
    EXPECT_EQ(std::vector<int>{7}, claims);
}

TEST_F(BonusTest, OnceADayTurnsAtMidnightInBeijing) {
    // Now: 2023-11-15 06:13:20 in Beijing, still the 14th in New York.
    struct Case {
        std::optional<double> stored;
        bool open;
    } cases[] = {
        {std::nullopt, true},
        {beijing(2023, 11, 14, 23, 59), true},
        {beijing(2023, 11, 15, 0, 0), false},
        {beijing(2023, 11, 16, 8, 0), false},  // the device clock was set back
        {beijing(2022, 12, 31, 12, 0), true},
    };
    for (const auto& c : cases) {
        if (c.stored)
            UDM::setObjectForKey(platform::Value(static_cast<int64_t>(*c.stored)), TaskBonusManager::completionKey(7));
        else
            UDM::removeObjectForKey(TaskBonusManager::completionKey(7));
        EXPECT_EQ(c.open, TaskBonusManager().judgeTimeAfterOneDay(7)) << (c.stored ? *c.stored : 0);

        // A claim with the local check goes out only when the task is open.
        claims.clear();
        std::optional<int> refused;
        TaskBonusManager().getTaskBonus(
            7, nullptr, [&](int code, const TaskBonusResultInfo*) { refused = code; }, true);
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(c.open ? std::vector<int>{7} : std::vector<int>{}, claims);
        // A closed task reports -1 to the failure block, the same code as the logged-out refusal,
        // and nothing reaches the runner.
        EXPECT_EQ(c.open ? std::optional<int>() : std::optional<int>(-1), refused);
    }
    // A time past 2038 is read whole: a completion in 2100 keeps the task closed.
    UDM::setObjectForKey(platform::Value(int64_t{4102444800}), TaskBonusManager::completionKey(7));
    EXPECT_FALSE(TaskBonusManager().judgeTimeAfterOneDay(7));
}

TEST_F(BonusTest, SuccessTexts) {
    struct Case {
        int task, bonus;
        bool dailyAlertOff;
        std::vector<std::string> alerts, checkbox, toasts;
    } cases[] = {
        {24, 3000, false, {}, {"+50分钟|TASK_BONUS_DAILY_ALERT"}, {}},
        {24, 3000, true, {}, {}, {"获得50分钟首次启动奖励"}},
        {24, 3060, false, {"本月首次启动\n获得51分钟通话时长#2"}, {}, {}},
        {27, 4, false, {"连续使用7天，送您4M流量\n再坚持7天可获得更多免费流量！#2"}, {}, {}},
        {27, 5, false, {"坚持使用14天成就已达成\n送您5M流量！#2"}, {}, {}},
        {27, 6, false, {"感谢您连续使用Zuvi电话，送您6M流量#2"}, {}, {}},
        {26, 7, false, {"您已经学会打免费电话了吧\n送您50分钟通话时长！#2"}, {}, {}},
        {28, 120, false, {"恭喜您获得奖励#2"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.task) + "/" + std::to_string(c.bonus));
        UDM::setBoolValueForKey(c.dailyAlertOff, "TASK_BONUS_DAILY_ALERT");
        UDM::setBoolValueForKey(false, "NEWER_WIZARD_READ");
        // The marker shows which tasks clear this entry: tasks 24 and 27 leave it as an empty
        // string, the others leave "kept". A removed entry would read as "?" and fail in either
        // case.
        UDM::setObjectForKey(platform::Value("kept"), "APP_TASK_BONUS");
        bonus = c.bonus;
        TaskBonusManager().doTaskFunction(c.task);
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(c.toasts, toasts());
        EXPECT_EQ(c.alerts, takeAlerts());
        EXPECT_EQ(c.checkbox, takeCheckboxAlerts());
        EXPECT_EQ(c.task == 26, UDM::boolValueForKey("NEWER_WIZARD_READ"));
        EXPECT_EQ(c.task == 24 || c.task == 27 ? "" : "kept", UDM::stringForKey("APP_TASK_BONUS").value_or("?"));
        // The toasts are taken off the window so that the next case does not find them again.
        for (const auto& v : window_->subviews())
            if (v->className() == "ToastView") v->removeFromSuperview();
    }
}

TEST_F(BonusTest, FailureTexts) {
    struct Case {
        int code;
        TaskBonusResultInfo flags;
        std::vector<std::string> alerts;
    } cases[] = {
        {0, {}, {"任务失败，请检查网络#1"}},
        {4323, {.finish = false, .todayFinish = true, .qulification = true}, {"今天的任务已经完成，请明天再来哦！#1"}},
        {4323, {.finish = true, .todayFinish = true, .qulification = true}, {"您已经领取过奖励，不能再领取咯！#1"}},
        {4323, {.finish = true, .todayFinish = true, .qulification = false}, {"您还不能参加此任务哦！#1"}},
        {5000, {}, {"您还不能参加此任务哦！#1"}},
        {5000, {.finish = false, .todayFinish = false, .qulification = true}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        code = c.code;
        info = c.flags;
        TaskBonusManager().doTaskFunction(7);
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(c.alerts, takeAlerts());
    }
    // Task 26 counts the wizard as read on failure too.
    UDM::setBoolValueForKey(false, "NEWER_WIZARD_READ");
    // The code and flags of the last case still apply, so this claim fails without an alert and
    // the setting is its only visible effect.
    TaskBonusManager().doTaskFunction(26);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(UDM::boolValueForKey("NEWER_WIZARD_READ"));
}

TEST_F(BonusTest, DailyAndWeeklyResultsGoBackToTheRootPage) {
    nav_->pushViewController(std::make_shared<platform::ViewController>(), false);
    ASSERT_EQ(2u, nav_->viewControllers().size());
    // A failed claim is used on purpose: going back to the root page does not depend on getting
    // the bonus.
    code = 4323;
    info.qulification = true;
    TaskBonusManager().doTaskFunction(27);
    ASSERT_TRUE(platform::pumpUntil([&] { return nav_->viewControllers().size() == 1; }));
    takeAlerts();
}

}  // namespace
