/*
 * Hands the update check to a background queue and returns without waiting for it.
 */
#include "app/callerid/CalleridUpdate.h"

#include "app/callerid/QueryCallerid.h"
#include "platform/dispatch/Queue.h"

void CalleridUpdate::run() {
    platform::Queue::global(platform::Queue::Priority::Background)->async([] {
        QueryCallerid::shareInstance()->checkUpdate();
    });
}
