#include "app/jobs/schedule/UploadCalllogScheduleTask.h"

#include "app/calllog/CallLogUploadCounter.h"
#include "app/net/Reachability.h"
#include "app/jobs/schedule/ScheduledTasksClient.h"
#include "platform/dispatch/Queue.h"

std::shared_ptr<UploadCalllogScheduleTask> UploadCalllogScheduleTask::task() {
    return std::make_shared<UploadCalllogScheduleTask>(kTaskKey);
}

bool UploadCalllogScheduleTask::performTaskProtected() {
    if (Reachability::network() == Reachability::NetworkNone) return false;
    platform::Queue::global(platform::Queue::Priority::Default)->async([] { uploadCalllog(); });
    return true;
}

void UploadCalllogScheduleTask::uploadCalllog() {
    // −1: never uploaded, send everything; 0 (or anything else): nothing to send.
    const int32_t count = CallLogUploadCounter::readForUpload();
    if (count <= 0 && count != -1) return;
    if (platform::Client<ScheduledTasksClient>::get().uploadCallLog(count)) CallLogUploadCounter::uploadSucceeded();
}
