/*
 * Performs the scheduled task by calling the runner installed last, and reports success even when
 * there is none.
 */
#include "app/net/schedule/UpdateZipScheduleTask.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
std::function<void()> gRunner GUARDED_BY(gMutex);
}  // namespace

std::shared_ptr<UpdateZipScheduleTask> UpdateZipScheduleTask::task() {
    return std::make_shared<UpdateZipScheduleTask>(kTaskKey);
}

void UpdateZipScheduleTask::setUpdateServiceRunner(std::function<void()> runner) {
    platform::MutexLock lock(gMutex);
    gRunner = std::move(runner);
}

bool UpdateZipScheduleTask::performTaskProtected() {
    std::function<void()> runner;
    {
        // The runner is copied under the lock and called after its release, so it may install
        // another runner without deadlocking.
        platform::MutexLock lock(gMutex);
        runner = gRunner;
    }
    if (runner) runner();
    return true;
}
