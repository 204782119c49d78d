#pragma once
// Checks the local-services web package at every run, on the calling thread, through
// the runner the launch sequence installs (the local-services updater's run).
#include <functional>
#include <memory>
#include <string>

#include "app/jobs/schedule/ScheduleTask.h"

class UpdateZipScheduleTask : public ScheduleTask {
public:
    static constexpr const char* kTaskKey = "SCHEDULE_TASK_UPDATE_ZIP";
    using ScheduleTask::ScheduleTask;
    // A new task under its key, due at once.
    static std::shared_ptr<UpdateZipScheduleTask> task();

    bool performTaskProtected() override;
    double taskInterval() const override { return 0; }
    std::string className() const override { return "UpdateZipScheduleTask"; }
};
