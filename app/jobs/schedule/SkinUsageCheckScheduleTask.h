#pragma once
// Reports the current skin as the usage event EV_SKIN_USAGE, on the calling thread.
#include <memory>
#include <string>

#include "app/jobs/schedule/ScheduleTask.h"

class SkinUsageCheckScheduleTask : public ScheduleTask {
public:
    static constexpr const char* kTaskKey = "SCHEDULE_TASK_SKIN_USAGE";
    using ScheduleTask::ScheduleTask;
    // A new task under its key, due at once.
    static std::shared_ptr<SkinUsageCheckScheduleTask> task();

    bool performTaskProtected() override;
    double taskInterval() const override { return 259200; }
    std::string className() const override { return "SkinUsageCheckScheduleTask"; }
};
