#pragma once
// Uploads the contacts on a global queue; needs a network.
#include <functional>
#include <memory>
#include <string>

#include "app/jobs/schedule/ScheduleTask.h"

class UploadContactScheduleTask : public ScheduleTask {
public:
    static constexpr const char* kTaskKey = "SCHEDULE_TASK_UPLOAD_CONTACT";
    using ScheduleTask::ScheduleTask;
    // A new task under its key, due at once.
    static std::shared_ptr<UploadContactScheduleTask> task();

    bool performTaskProtected() override;
    double taskInterval() const override { return 604800; }
    std::string className() const override { return "UploadContactScheduleTask"; }
};
