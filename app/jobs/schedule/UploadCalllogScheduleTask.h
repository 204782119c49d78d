#pragma once
// Uploads the calls stored since the last upload (all of them the first time) on a
// global queue; needs a network. The count is read and reset through the call-log
// store's guarded counter, so a failed upload keeps it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/jobs/schedule/ScheduleTask.h"

class UploadCalllogScheduleTask : public ScheduleTask {
public:
    static constexpr const char* kTaskKey = "SCHEDULE_TASK_UPLOAD_CALLLOG";
    using ScheduleTask::ScheduleTask;
    // A new task under its key, due at once.
    static std::shared_ptr<UploadCalllogScheduleTask> task();

    bool performTaskProtected() override;
    double taskInterval() const override { return 3600; }
    std::string className() const override { return "UploadCalllogScheduleTask"; }
    // The upload (the queued work).
    static void uploadCalllog();
};
