#pragma once
// The new-skin discovery task: a placeholder kind kept so that stored task lists that hold
// it still read back; it does nothing and counts as run. Nothing registers it.
#include <memory>
#include <string>

#include "app/jobs/schedule/ScheduleTask.h"

class NewSkinDiscoverScheduleTask : public ScheduleTask {
public:
    static constexpr const char* kTaskKey = "SCHEDULE_TASK_NEW_SKIN_DISCOVER";
    using ScheduleTask::ScheduleTask;
    // A new task under its key, due at once.
    static std::shared_ptr<NewSkinDiscoverScheduleTask> task();

    bool performTaskProtected() override;
    double taskInterval() const override { return 259200; }
    std::string className() const override { return "NewSkinDiscoverScheduleTask"; }
};
