#include "app/jobs/schedule/CalleridUpdate.h"

#include "app/callerid/QueryCallerid.h"
#include "platform/base/HookSlot.h"
#include "platform/dispatch/Queue.h"

namespace {
platform::HookSlot<void()> gChecker;
}  // namespace

std::shared_ptr<CalleridUpdate> CalleridUpdate::task() { return std::make_shared<CalleridUpdate>(kTaskKey); }

void CalleridUpdate::setChecker(std::function<void()> checker) { gChecker.set(std::move(checker)); }

bool CalleridUpdate::performTaskProtected() {
    std::function<void()> checker = gChecker.get();
    if (!checker) checker = [] { QueryCallerid::shareInstance()->checkUpdate(); };
    platform::Queue::global(platform::Queue::Priority::Default)->async(std::move(checker));
    return true;
}
