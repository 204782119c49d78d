#pragma once
// What the scheduled server visits (ScheduleInternetVisit) ask of the rewards library above
// them: the task-bonus claim. app/shell installs the one implementation; read through
// platform::Client<TaskBonusClient>::get().
#include <functional>

#include "platform/base/Client.h"

class TaskBonusClient {
public:
    static constexpr const char* kClientName = "TaskBonusClient";
    virtual ~TaskBonusClient() = default;

    // Claims a task bonus; the blocks (either may be empty) arrive on the main thread
    // (success: the amount). Fails when not logged in and, with the local check, when
    // already done today.
    virtual void getTaskBonus(int task, std::function<void(int)> success, std::function<void()> failed,
                              bool localJudgeTodayFinish) = 0;
};
