#include "app/jobs/schedule/UploadContactScheduleTask.h"

#include "app/net/Reachability.h"
#include "app/jobs/schedule/ScheduledTasksClient.h"
#include "platform/dispatch/Queue.h"

std::shared_ptr<UploadContactScheduleTask> UploadContactScheduleTask::task() {
    return std::make_shared<UploadContactScheduleTask>(kTaskKey);
}

bool UploadContactScheduleTask::performTaskProtected() {
    if (Reachability::network() == Reachability::NetworkNone) return false;
    platform::Queue::global(platform::Queue::Priority::Default)->async([] {
        (void)platform::Client<ScheduledTasksClient>::get()
            .uploadContacts();  // the next upload runs on schedule either way
    });
    return true;
}
