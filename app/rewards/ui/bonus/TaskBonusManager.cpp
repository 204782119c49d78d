/*
 * Claims a task bonus and turns the outcome into user-facing texts. getTaskBonus runs the local
 * checks on the caller's thread, then queues the claim, which goes either to a runner put in by
 * tests or to the feature executor. doTaskFunction sits on top of it and supplies callbacks that
 * choose an alert, a checkbox alert or a toast by task number and amount. The lambdas capture
 * values and not the manager, so it may be gone before the answer comes. The replaceable runner is
 * the only state shared between threads here, and a mutex guards it.
 */
#include "app/rewards/ui/bonus/TaskBonusManager.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/account/ui/alerts/CheckboxAlertView.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/sheets/Toast.h"
#include "app/rewards/ui/bonus/testing/ScopedTaskBonusRunner.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// What runs a claim on the service-request queue: empty but in tests
// (testing/ScopedTaskBonusRunner.h), the feature executor's task-bonus operation, whose
// blocks reach the main queue.
platform::Mutex gRunnerMutex;
task_bonus::Runner gRunner GUARDED_BY(gRunnerMutex);

// Returns a copy, so the lock is released before the runner is called.
task_bonus::Runner runner() {
    platform::MutexLock lock(gRunnerMutex);
    return gRunner;
}

// The pattern with its "%d" replaced by the number.
std::string withNumber(const std::string& pattern, int n) {
    // Only the first "%d" is replaced; a pattern without one comes back unchanged.
    std::string text = pattern;
    if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

// An alert with no message and only an OK button that does nothing.
void okAlert(const std::string& title) {
    DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(title, std::nullopt, nullptr);
}

// Does nothing when there is no navigation controller.
void popToRoot() {
    if (auto navigation = AppContext::get().navigationController()) navigation->popToRootViewController(true);
}

}  // namespace

std::string TaskBonusManager::completionKey(int taskID) {
    return std::string(UserDefaultsCatalogue::kTaskBonusTime.prefix) + std::to_string(taskID);
}

// Declared for tests in testing/ScopedTaskBonusRunner.h.
task_bonus::Runner task_bonus::exchangeRunnerForTesting(Runner runner) {
    // The swap leaves the previous runner in the parameter, which is returned so that the caller
    // can put it back.
    platform::MutexLock lock(gRunnerMutex);
    std::swap(gRunner, runner);
    return runner;
}

void TaskBonusManager::getTaskBonus(int taskID, Success success, Failure failure, bool localJudgeTodayFinish) {
    // The checks run in order and the first that refuses ends the claim before anything is queued.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) {
        if (failure) failure(-1, nullptr);
        return;
    }
    // This refusal shows its own alert and runs neither callback, so a caller must not wait for
    // one.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn) && (taskID == 24 || taskID == 27)) {
        // Alerts live on the main thread, whoever claims.
        platform::runOnMain([] { okAlert("您关闭了免费电话，无法签到。"); });
        return;
    }
    // The stored day is consulted only when the caller asks for it.
    if (localJudgeTodayFinish && !judgeTimeAfterOneDay(taskID)) {
        if (failure) failure(-1, nullptr);
        return;
    }
    // The runner is read here, when the claim is queued, so a later exchange doesn't affect a
    // claim already waiting.
    CalderFeatureExecutor::getQueue()->async(
        [taskID, success = std::move(success), failure = std::move(failure), run = runner()] {
            // The wrappers stay empty when the caller passed no callback, so the executor or
            // runner may be handed empty functions.
            CalderFeatureExecutor::TaskBonusSuccess ok;
            if (success) ok = [success](int bonus, const TaskBonusResultInfo& info) { success(bonus, info); };
            CalderFeatureExecutor::TaskBonusFailure failed;
            // The pointer refers to the answer's own record; a callback that needs it after
            // returning must copy it.
            if (failure) failed = [failure](int code, const TaskBonusResultInfo& info) { failure(code, &info); };
            if (run)
                run(taskID, std::move(ok), std::move(failed));
            else
                CalderFeatureExecutor::getTaskBonus(taskID, std::move(ok), std::move(failed));
        });
}

bool TaskBonusManager::judgeTimeAfterOneDay(int taskID) const {
    // A missing time reads as 0, a day in 1970, so the task counts as open.
    const int64_t last =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kTaskBonusTime, std::to_string(taskID)).value_or(0);
    // The day turns at midnight in Beijing, whatever the device's own zone.
    static const platform::TimeZone beijing =
        platform::TimeZone::named("Asia/Shanghai").value_or(platform::TimeZone::utc());
    const auto then = platform::Calendar::components(static_cast<double>(last), beijing);
    const auto now = platform::Calendar::components(platform::Clock::now(), beijing);
    // Compares the largest unit first. From 31 December 23:50 to 1 January 00:10 the year decides
    // and the answer is true after only 20 minutes. With the clock set back to an earlier day it
    // is false.
    if (now.year != then.year) return now.year > then.year;
    if (now.month != then.month) return now.month > then.month;
    return now.day > then.day;
}

// Passes false for the local day check, so a claim already made today still goes out and the
// answer's flags choose the text.
void TaskBonusManager::doTaskFunction(int taskID) {
    getTaskBonus(
        taskID,
        [taskID](int bonus, const TaskBonusResultInfo&) {
            enum class Show { Alert, Checkbox, Toast };
            std::string alertText = "恭喜您获得奖励";
            std::string shortText;
            Show show = Show::Alert;
            if (taskID == 26) {
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNewerWizardRead, true);
                alertText = "您已经学会打免费电话了吧\n送您50分钟通话时长！";
            } else if (taskID == 24) {
                // Whole minutes only: 119 seconds give 1.
                const int minutes = bonus / 60;
                alertText = withNumber("获得%d分钟首次启动奖励", minutes);
                shortText = withNumber("+%d分钟", minutes);
                show = Show::Checkbox;
                // Exactly 3000 seconds, 50 minutes, still gets the checkbox form; anything above
                // becomes a plain alert, which the daily-alert setting below can't turn into a
                // toast.
                if (bonus > 3000) {
                    alertText = withNumber("本月首次启动\n获得%d分钟通话时长", minutes);
                    show = Show::Alert;
                }
            } else if (taskID == 27) {
                // This text stands for amounts below 5; 5 and anything larger replace it.
                alertText = withNumber("连续使用7天，送您%dM流量\n再坚持7天可获得更多免费流量！", bonus);
                if (bonus > 5)
                    alertText = withNumber("感谢您连续使用Zuvi电话，送您%dM流量", bonus);
                else if (bonus == 5)
                    alertText = withNumber("坚持使用14天成就已达成\n送您%dM流量！", bonus);
            }
            if (taskID == 24 || taskID == 27) {
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppTaskBonus, "");
                // Returns to the root page before the result is shown.
                popToRoot();
            }
            // Once the setting is true, the daily bonus shows as a toast with the full sentence
            // instead of the checkbox alert with the short text.
            if (show == Show::Checkbox && UserDefaultsCatalogue::read(UserDefaultsCatalogue::kTaskBonusDailyAlert))
                show = Show::Toast;
            switch (show) {
            case Show::Alert:
                DefaultUIAlertViewHandler::showAlertViewWithOkBlock(alertText, std::nullopt, [] {});
                break;
            case Show::Checkbox:
                CheckboxAlertView::showAlertTitle(shortText, UserDefaultsCatalogue::kTaskBonusDailyAlert.name);
                break;
            case Show::Toast: {
                auto windows = platform::Application::sharedApplication().windows();
                // The toast needs a window to sit in; with none it is skipped.
                if (!windows.empty())
                    Toast::makeToast(*windows.front(), alertText, 2.0, std::string(ToastPositionUpKeyboard));
                break;
            }
            }
        },
        [taskID](int code, const TaskBonusResultInfo* info) {
            // A refusal on the device brings no info, so default flags stand in and the tests
            // below need no null check.
            const TaskBonusResultInfo flags = info ? *info : TaskBonusResultInfo{};
            // Only the first matching case shows. A non-zero code with the qualification set and
            // neither finish flag shows no alert.
            if (code == 0)
                okAlert("任务失败，请检查网络");
            else if (!flags.qulification)
                okAlert("您还不能参加此任务哦！");
            else if (flags.finish)
                okAlert("您已经领取过奖励，不能再领取咯！");
            else if (flags.todayFinish)
                okAlert("今天的任务已经完成，请明天再来哦！");
            // Written on failure as well as on success, so either outcome marks the wizard as
            // read.
            if (taskID == 26) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNewerWizardRead, true);
            if (taskID == 24 || taskID == 27) popToRoot();
        },
        false);
}
