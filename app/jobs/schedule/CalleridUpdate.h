#pragma once
// Starts the offline caller-id data update check on a global queue.
#include <functional>
#include <memory>
#include <string>

#include "app/jobs/schedule/ScheduleTask.h"

class CalleridUpdate : public ScheduleTask {
public:
    static constexpr const char* kTaskKey = "SCHEDULE_TASK_CALLERID_UPDATE";
    using ScheduleTask::ScheduleTask;
    // A new task under its key, due at once.
    static std::shared_ptr<CalleridUpdate> task();

    bool performTaskProtected() override;
    double taskInterval() const override { return 86400; }
    std::string className() const override { return "CalleridUpdate"; }
};
