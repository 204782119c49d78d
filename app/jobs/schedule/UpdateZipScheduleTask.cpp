#include "app/jobs/schedule/UpdateZipScheduleTask.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gUpdateZipMutex;
std::function<void()> gRunner GUARDED_BY(gUpdateZipMutex);
}  // namespace

std::shared_ptr<UpdateZipScheduleTask> UpdateZipScheduleTask::task() {
    return std::make_shared<UpdateZipScheduleTask>(kTaskKey);
}

void UpdateZipScheduleTask::setUpdateServiceRunner(std::function<void()> runner) {
    platform::MutexLock lock(gUpdateZipMutex);
    gRunner = std::move(runner);
}

bool UpdateZipScheduleTask::performTaskProtected() {
    std::function<void()> runner;
    {
        platform::MutexLock lock(gUpdateZipMutex);
        runner = gRunner;
    }
    if (runner) runner();
    return true;
}
