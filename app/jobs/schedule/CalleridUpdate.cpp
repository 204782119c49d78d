#include "app/jobs/schedule/CalleridUpdate.h"

#include "app/jobs/schedule/ScheduledTasksClient.h"
#include "platform/dispatch/Queue.h"

std::shared_ptr<CalleridUpdate> CalleridUpdate::task() { return std::make_shared<CalleridUpdate>(kTaskKey); }

bool CalleridUpdate::performTaskProtected() {
    platform::Queue::global(platform::Queue::Priority::Default)->async([] {
        platform::Client<ScheduledTasksClient>::get().checkCallerIdUpdate();
    });
    return true;
}
