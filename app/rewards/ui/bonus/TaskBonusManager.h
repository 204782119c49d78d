#pragma once
// The one entry through which task bonuses are claimed: the checks on the device (login,
// free calls on for the daily and weekly tasks, once a day by the calendar of Beijing),
// the claim on the service-request queue, and the standard texts of a claim a page starts.
// Holds no state: make one for a claim and drop it at once.
#include <functional>
#include <string>

#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ServerRecords.h"

class TaskBonusManager {
public:
    // Success: the amount (seconds for the minute tasks, MB for the traffic tasks) and the
    // answer's flags. Failure: −1 refused on the device (no info), 0 no network or channel,
    // or the server's code; both run on the main thread, at most one of them, once.
    using Success = std::function<void(int bonus, const TaskBonusResultInfo& info)>;
    using Failure = std::function<void(int code, const TaskBonusResultInfo* info)>;

    // May be called on any thread; the checks and the free-calls-off alert (shown on the
    // main thread) happen first, then the claim goes to the service-request queue.
    void getTaskBonus(int taskID, Success success, Failure failure, bool localJudgeTodayFinish);
    // True when today (in Asia/Shanghai) is a later calendar day than that of the task's
    // last stored completion; a missing completion counts as long past.
    bool judgeTimeAfterOneDay(int taskID) const;
    // Claims without the local check and shows the result with the standard texts.
    void doTaskFunction(int taskID);

    // The user-defaults key of a task's last completion (seconds since 1970, 64-bit).
    static std::string completionKey(int taskID);
};
