#include "app/jobs/schedule/CalleridUpdate.h"

#include "app/callerid/QueryCallerid.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"

namespace {
platform::Mutex gMutex;
std::function<void()> gChecker GUARDED_BY(gMutex);
}  // namespace

std::shared_ptr<CalleridUpdate> CalleridUpdate::task() { return std::make_shared<CalleridUpdate>(kTaskKey); }

void CalleridUpdate::setChecker(std::function<void()> checker) {
    platform::MutexLock lock(gMutex);
    gChecker = std::move(checker);
}

bool CalleridUpdate::performTaskProtected() {
    std::function<void()> checker;
    {
        platform::MutexLock lock(gMutex);
        checker = gChecker;
    }
    if (!checker) checker = [] { QueryCallerid::shareInstance()->checkUpdate(); };
    platform::Queue::global(platform::Queue::Priority::Default)->async(std::move(checker));
    return true;
}
