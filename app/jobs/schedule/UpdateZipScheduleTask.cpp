#include "app/jobs/schedule/UpdateZipScheduleTask.h"

#include "platform/base/HookSlot.h"

namespace {
platform::HookSlot<void()> gRunner;
}  // namespace

std::shared_ptr<UpdateZipScheduleTask> UpdateZipScheduleTask::task() {
    return std::make_shared<UpdateZipScheduleTask>(kTaskKey);
}

void UpdateZipScheduleTask::setUpdateServiceRunner(std::function<void()> runner) { gRunner.set(std::move(runner)); }

bool UpdateZipScheduleTask::performTaskProtected() {
    std::function<void()> runner = gRunner.get();
    if (runner) runner();
    return true;
}
