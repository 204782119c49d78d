/*
 * Runs the update before returning, under the manager's lock when beginScheduleTasks calls it. The
 * interval of 0 sets nextDate to the time of the run, so the next pass finds the task due again.
 */
#include "app/jobs/schedule/UpdateZipScheduleTask.h"

#include "app/jobs/schedule/LocalServicesUpdateClient.h"

std::shared_ptr<UpdateZipScheduleTask> UpdateZipScheduleTask::task() {
    return std::make_shared<UpdateZipScheduleTask>(kTaskKey);
}

bool UpdateZipScheduleTask::performTaskProtected() {
    platform::Client<LocalServicesUpdateClient>::get().runLocalServicesUpdate();
    return true;
}
