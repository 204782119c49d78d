/*
 * Does nothing and returns true, so performTask still moves nextDate on and counts a run.
 */
#include "app/jobs/schedule/NewSkinDiscoverScheduleTask.h"

std::shared_ptr<NewSkinDiscoverScheduleTask> NewSkinDiscoverScheduleTask::task() {
    return std::make_shared<NewSkinDiscoverScheduleTask>(kTaskKey);
}

bool NewSkinDiscoverScheduleTask::performTaskProtected() { return true; }
