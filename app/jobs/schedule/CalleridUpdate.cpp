/*
 * Queues the check and returns true at once, so the next run is a day away whatever the check
 * later gives.
 */
#include "app/jobs/schedule/CalleridUpdate.h"

#include "app/jobs/schedule/CallerIdUpdateClient.h"
#include "platform/dispatch/Queue.h"

std::shared_ptr<CalleridUpdate> CalleridUpdate::task() { return std::make_shared<CalleridUpdate>(kTaskKey); }

bool CalleridUpdate::performTaskProtected() {
    platform::Queue::global(platform::Queue::Priority::Default)->async([] {
        platform::Client<CallerIdUpdateClient>::get().checkCallerIdUpdate();
    });
    return true;
}
